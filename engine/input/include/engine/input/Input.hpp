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
/// Rules a drop can rely on (mouse and touch alike):
///   - a press and whatever follows it in the same frame (moves, the release) are split:
///     the press is seen in its frame at the place it went down, the rest in the next
///     frame, so code that polls "held" sees every tap and a flick is pressed where the
///     finger landed (a release and a new press in one frame both show in it);
///   - a release keeps its position for its frame: the object under it is still the
///     pointer's target while release handlers run; a lifted finger loses its position
///     (and leaves its target) at the next input phase;
///   - objects marked pass-through (SetPointerPassThrough: what is being dragged) never
///     hide what lies under them from the pointer;
///   - a press the interface takes (TakePressForInterface, called by the interface when
///     the press lands on a control) is not seen by game code: GetPointerDown, GetPointer
///     and GetPointerUp stay false until that press has ended. The position is still
///     reported, and the raw edges (GetRawPointerDown ...) still show it, for the
///     interface itself.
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

    // The primary pointer, as game code sees it: without presses the interface took.
    bool GetPointerDown() const { return pointerDown_ && !takenByInterface_; }
    bool GetPointer() const { return pointerHeld_ && !takenByInterface_; }
    bool GetPointerUp() const { return pointerUp_ && !releaseTaken_; }
    // The primary pointer with every press, for the interface.
    bool GetRawPointerDown() const { return pointerDown_; }
    bool GetRawPointer() const { return pointerHeld_; }
    bool GetRawPointerUp() const { return pointerUp_; }
    /// The press in progress (or released this frame) belongs to the interface: game code
    /// does not see it. Called in the input phase; does nothing when no press is on.
    void TakePressForInterface();
    bool IsPressTakenByInterface() const { return takenByInterface_ || releaseTaken_; }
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
    /// Marks `root` and everything under it as transparent to the pointer (or clears the
    /// mark): the finder passes over it to what lies behind. The mark goes with the object.
    void SetPointerPassThrough(SceneObject& root, bool passThrough = true);
    /// True when `object` or one of its ancestors is marked pass-through.
    bool IsPointerPassThrough(const SceneObject& object) const;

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
    bool IsPrimary(const InputEvent& e) const;
    void UpdateTarget();

    World* world_;
    std::vector<InputEvent> pushed_;
    std::vector<InputEvent> heldBack_;  // what followed a press in the previous frame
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
    bool takenByInterface_ = false;  // the press in progress
    bool releaseTaken_ = false;      // this frame's release ended a press the interface took
    bool liftedTouch_ = false;  // a finger lifted last frame: it loses its position now
    PointerDevice primaryDevice_ = PointerDevice::Mouse;
    int primaryId_ = 0;
    Vector2 pointerPosition_;
    std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
    Vector2 screenSize_{540, 960};

    TargetFinder finder_;
    Ref<SceneObject> target_;
    std::vector<Ref<SceneObject>> passThrough_;
};

/// Registers the input module's types (none are components; kept for symmetry with the
/// other modules' start-up).
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace engine
