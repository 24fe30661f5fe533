#pragma once
// A run of the executable's runtime on the shipped assets, driven through the input path,
// for tests of the shipped scenes. Each run owns its world; the data folder is the test's.

#include "Runtime.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "template/flow/GameOverUI.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace Mirefold {

// One run of the executable on the shipped assets and a data folder of the test's own.
class ShippedRun {
public:
    explicit ShippedRun(const std::filesystem::path& dataDir, const std::string& scene = "Main")
        : runtime_(Options(dataDir)) {
        EXPECT_TRUE(runtime_.Initialize());
        loaded_ = runtime_.LoadScene(scene);
        EXPECT_TRUE(loaded_);
    }

    bool Loaded() const { return loaded_; }
    engine::World& World() { return runtime_.GetWorld(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime_.GetApplication().RunFrame();
    }
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit && !done(); ++i) Frames(1);
        return done();
    }
    void Tap(engine::Vector2 at) {
        engine::Input& input = engine::Input::For(World());
        input.PushPress(at);
        Frames(1);
        input.PushRelease(at);
        Frames(1);
    }
    /// Presses at `from`, moves to `to` in `steps` frames and releases there.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps) {
        engine::Input& input = engine::Input::For(World());
        input.PushPress(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            input.PushMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        input.PushRelease(to);
        Frames(1);
    }
    /// A press held across frames, for joysticks: press, then move as often as needed,
    /// then release; each call runs one frame.
    void Press(engine::Vector2 at) {
        PointerFrame([&](engine::Input& input) { input.PushPress(at); });
    }
    void MovePointer(engine::Vector2 to) {
        PointerFrame([&](engine::Input& input) { input.PushMove(to); });
    }
    void Release(engine::Vector2 at) {
        PointerFrame([&](engine::Input& input) { input.PushRelease(at); });
    }
    template <typename T>
    T& Find(const char* path) {
        engine::SceneObject* object = World().FindObject(path);
        EXPECT_NE(object, nullptr) << path;
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (!component) throw std::runtime_error(std::string("no such component at ") + path);
        return *component;
    }
    std::optional<engine::UiRect> ScreenRect(const char* path) { return Find<engine::RectTransform>(path).ScreenRect(); }
    void TapElement(const char* path) {
        const auto rect = ScreenRect(path);
        ASSERT_TRUE(rect) << path;
        Tap(rect->Center());
    }
    float Decibels(const char* parameter) {
        auto* mixer = runtime_.Assets().Load<engine::AudioMixer>("audio/Mixer");
        float db = 99;
        EXPECT_TRUE(mixer && mixer->GetFloat(parameter, db)) << parameter;
        return db;
    }
    StateGameController& Loop() { return *World().FindObjectOfType<StateGameController>(); }
    GameOverUI& Panel() { return *World().FindObjectOfType<GameOverUI>(); }

private:
    void PointerFrame(const std::function<void(engine::Input&)>& push) {
        push(engine::Input::For(World()));
        Frames(1);
    }
    static app::RuntimeOptions Options(const std::filesystem::path& dataDir) {
        app::RuntimeOptions options;
        options.assetsRoot = app::FindAssetsRoot();
        options.dataDir = dataDir;
        return options;
    }

    app::Runtime runtime_;
    bool loaded_ = false;
};

}  // namespace Mirefold
