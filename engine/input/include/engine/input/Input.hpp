#pragma once
/// Input: the world's input module. In the input phase of every frame it gathers the raw
/// events for that frame — from a replay if one runs, otherwise from the script and
/// from events pushed by the platform or by code — optionally records them, and turns
/// them into this frame's state: the primary pointer (mouse button 0 or the first
/// finger down), keys, and the screen size. It also tells components when the pointer
/// starts and stops being over their object (OnPointerEntered / OnPointerExited), given
/// a finder that says which object is under a screen point (the platform installs one
/// that casts a ray from the main camera into physics).
///
/// A press and its release within one frame are seen as a press in that frame and the
/// release in the next, so code that polls "held" still sees every tap.
///
/// One per world, owned by the world (World::AddModule). Positions are screen pixels
/// with the origin at the bottom left.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/InputRecording.hpp"
#include "engine/input/ScriptedInput.hpp"

namespace engine {

class Input final : public WorldModule {
public:
    explicit Input(World& world);
    ~Input() override;

    static Input* Find(const World& world);
    /// The world's input module, added when it has none (add it before the first frame).
    static Input& For(World& world);

    // The primary pointer.
    bool GetPointerDown() const { return pointerDown_; }
    bool GetPointer() const { return pointerHeld_; }
    bool GetPointerUp() const { return pointerUp_; }
    Vector2 PointerPosition() const { return pointerPosition_; }
    /// A mouse has reported a position, or a finger is down.
    bool HasPointerPosition() const { return hasPosition_; }

    // Keys.
    bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
    bool GetKey(Key key) const { return keys_[Index(key)].held; }
    bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }

    // The screen, in pixels.
    Vector2 ScreenSize() const { return screenSize_; }
    /// Takes effect at once (the platform calls it when the window is made).
    void SetScreenSize(int width, int height);

    /// This frame's events in the order they were applied (the interface reads these).
    const std::vector<InputEvent>& FrameEvents() const { return frameEvents_; }

    // Feeding events; each is applied at the next input phase.
    void PushEvent(const InputEvent& event) { pushed_.push_back(event); }
    void PushPress(Vector2 position) { PushEvent(InputEvent::Press(position)); }
    void PushMove(Vector2 position) { PushEvent(InputEvent::Move(position)); }
    void PushRelease(Vector2 position) { PushEvent(InputEvent::Release(position)); }
    void PushKeyDown(Key key) { PushEvent(InputEvent::KeyPress(key)); }
    void PushKeyUp(Key key) { PushEvent(InputEvent::KeyRelease(key)); }
    /// Replaces the script; its frames are world frame numbers.
    void SetScript(ScriptedInput script);
    void ClearScript();

    // Recording and replaying the raw stream.
    /// Records from the next input phase on, starting with the screen size. False (logged)
    /// when the file cannot be made.
    bool StartRecording(const std::string& path, uint64_t seed);
    void StopRecording();
    bool IsRecording() const;
    /// While a replay runs, pushed and scripted events are ignored: the recording is the
    /// only source, so the run repeats. Its first frame is the next input phase.
    void StartReplay(InputRecording recording);
    /// False (logged, nothing started) when the file cannot be loaded.
    bool StartReplay(const std::string& path);
    void StopReplay();
    bool IsReplaying() const { return replay_.has_value(); }
    /// The recorded delta of the frame the replay will feed next (for the application
    /// loop), or nothing when no replay runs or it has run out of frames.
    std::optional<float> NextReplayDelta() const;
    std::optional<uint64_t> ReplaySeed() const;

    // Pointer over objects.
    using TargetFinder = std::function<SceneObject*(Vector2 screenPixels)>;
    void SetTargetFinder(TargetFinder finder) { finder_ = std::move(finder); }
    bool HasTargetFinder() const { return static_cast<bool>(finder_); }
    /// The object the pointer is over, as of this frame's input phase.
    SceneObject* PointerTarget() const { return target_.Get(); }

    void OnSampleInput() override;

private:
    struct KeyState {
        bool down = false, held = false, up = false;
    };
    static size_t Index(Key key) {
        const auto i = static_cast<size_t>(key);
        return i < static_cast<size_t>(Key::Count) ? i : 0;
    }
    void Gather(std::vector<InputEvent>& out);
    void Apply(const InputEvent& e);
    void UpdateTarget();

    World* world_;
    std::vector<InputEvent> pushed_;
    std::vector<InputEvent> heldBack_;  // releases of presses made in the previous frame
    std::vector<InputEvent> raw_;
    std::vector<InputEvent> frameEvents_;
    std::vector<ScriptedInput::Planned> script_;
    size_t scriptNext_ = 0;
    std::unique_ptr<InputRecorder> recorder_;
    bool recordScreenSize_ = false;  // the first recorded frame starts with the screen size
    std::optional<InputRecording> replay_;
    uint64_t replayFrame_ = 0;
    size_t replayNext_ = 0;

    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false, hasPosition_ = false;
    bool primaryActive_ = false;
    PointerDevice primaryDevice_ = PointerDevice::Mouse;
    int primaryId_ = 0;
    Vector2 pointerPosition_;
    std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
    Vector2 screenSize_{540, 960};

    TargetFinder finder_;
    Ref<SceneObject> target_;
};

/// Registers the input module's types (none are components; kept for symmetry with the
/// other modules' start-up).
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace engine
