#pragma once
// A headless world with a fixed frame delta, for tests that say "do this, step N
// frames, expect that". Every test gets a fresh world and a fresh log capture.

#include "engine/core/Core.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine::testing {

class WorldFixture : public ::testing::Test {
protected:
    static constexpr float kFrameDelta = 1.0f / 60.0f;

    World& GetWorld() { return *world_; }
    SceneObject& Create(std::string name = "Object", Transform* parent = nullptr) {
        return world_->CreateObject(std::move(name), parent);
    }
    void StepFrames(int frames = 1, float delta = kFrameDelta) {
        for (int i = 0; i < frames; ++i) world_->Frame(delta);
    }
    /// Steps whole frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(float seconds, float delta = kFrameDelta) {
        StepFrames(static_cast<int>(std::ceil(seconds / delta - 1e-4f)), delta);
    }
    /// A fresh world, as if the process had restarted (the log capture stays).
    void ResetWorld(WorldSettings settings = {}) {
        world_.reset();
        world_ = std::make_unique<World>(settings);
    }

    LogCapture log;

private:
    std::unique_ptr<World> world_ = std::make_unique<World>();
};

}  // namespace engine::testing
