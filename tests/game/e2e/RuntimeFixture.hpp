#pragma once
// The executable's runtime, headless or rendering offscreen, for tests that play a level
// through the real input path. Each test gets its own data folder, removed afterwards.

#include "Runtime.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace e2e {

class RuntimeFixture : public ::testing::Test {
protected:
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }

    /// A runtime over `assetsRoot` with this test's data folder; `input` is set once it runs.
    app::RuntimeOptions Options(std::filesystem::path assetsRoot, uint64_t seed,
                                engine::ApplicationBackend backend) const {
        app::RuntimeOptions options;
        options.assetsRoot = std::move(assetsRoot);
        options.dataDir = dataDir;
        options.seed = seed;
        options.backend = backend;
        return options;
    }

    engine::World& World() { return runtime->GetWorld(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->GetApplication().RunFrame();
    }
    /// The object at `root` + `path`; throws (failing the test) when there is none.
    engine::SceneObject& Find(std::string_view path) {
        const std::string full = root + std::string(path);
        auto* o = World().FindObject(full);
        if (!o) throw std::runtime_error("no object " + full);
        return *o;
    }
    engine::Vector2 ScreenOf(std::string_view uiPath) {
        return Find(uiPath).GetComponent<engine::RectTransform>()->ScreenRect()->Center();
    }
    engine::Vector2 ScreenOfWorld(engine::Vector3 at) {
        const auto p = engine::Camera::Main(World())->WorldToScreenPoint(at);
        return {p.x, p.y};
    }

    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-e2e-" + std::to_string(std::random_device{}()));
    std::unique_ptr<app::Runtime> runtime;
    engine::Input* input = nullptr;
    /// Prefixed to every path Find is given (the loaded level's root, say).
    std::string root;
};

}  // namespace e2e
