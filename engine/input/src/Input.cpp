#include "engine/input/Input.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"

namespace engine {

Input::Input(World& world) : world_(&world) {}
Input::~Input() = default;

Input* Input::Find(const World& world) {
    return world.GetModule<Input>();
}

Input& Input::For(World& world) {
    if (Input* i = Find(world)) return *i;
    return world.AddModule<Input>(world);
}

// Both sides are kept at 1 or more: 0 by 720, as a minimised window may report, becomes 1 by 720.
void Input::SetScreenSize(int width, int height) {
    screenSize_ = {static_cast<float>(width > 0 ? width : 1),
                   static_cast<float>(height > 0 ? height : 1)};
}

void Input::SetScript(ScriptedInput script) {
    script_ = script.Events();
    scriptNext_ = 0;
}

void Input::ClearScript() {
    script_.clear();
    scriptNext_ = 0;
}

bool Input::StartRecording(const std::string& path, uint64_t seed) {
    auto recorder = std::make_unique<InputRecorder>();
    // The new recorder opens before it replaces the old one, so a failed start leaves a running
    // recording in place.
    if (!recorder->Open(path, seed)) return false;
    recorder_ = std::move(recorder);
    // Positions only mean something with the screen they were taken on.
    recordScreenSize_ = true;
    return true;
}

void Input::StopRecording() {
    recorder_.reset();
}
bool Input::IsRecording() const {
    return recorder_ != nullptr;
}

void Input::StartReplay(InputRecording recording) {
    replay_ = std::move(recording);
    replayFrame_ = 0;
    replayNext_ = 0;
}

bool Input::StartReplay(const std::string& path) {
    std::optional<InputRecording> r = InputRecording::Load(path);
    if (!r) return false;
    StartReplay(std::move(*r));
    return true;
}

void Input::StopReplay() {
    replay_.reset();
}

// Peeks without advancing: Gather moves replayFrame_ on, so read this before the input phase of
// the frame it times.
std::optional<float> Input::NextReplayDelta() const {
    if (!replay_ || replayFrame_ >= replay_->frameDeltas.size()) return std::nullopt;
    return replay_->frameDeltas[replayFrame_];
}

std::optional<uint64_t> Input::ReplaySeed() const {
    if (!replay_) return std::nullopt;
    return replay_->seed;
}

void Input::Gather(std::vector<InputEvent>& out) {
    if (replay_) {
        // Events are ordered by frame, so one index walks them all: with replayFrame_ at 2 this
        // takes the events marked 2 and stops at the first marked 3.
        for (; replayNext_ < replay_->events.size() &&
               replay_->events[replayNext_].frame == replayFrame_;
             ++replayNext_)
            out.push_back(replay_->events[replayNext_].event);
        // A recording with 3 deltas feeds frames 0, 1 and 2. The step to 3 ends the replay within
        // its last frame, so live events count from the next input phase.
        if (++replayFrame_ >= replay_->frameDeltas.size()) {
            Log::Info("input", "the replay has run out of frames; live input resumes");
            replay_.reset();
        }
        pushed_.clear();  // live input would change the run being repeated
        return;
    }
    const uint64_t frame = world_->GetTime().frameCount;
    // Script frames already passed (the script was installed late) are skipped, not
    // delivered in a heap.
    while (scriptNext_ < script_.size() && script_[scriptNext_].frame < frame) ++scriptNext_;
    // At frame 10, a script for frames 3, 10, 10 and 12 has skipped the first, delivers two and
    // waits at 12.
    for (; scriptNext_ < script_.size() && script_[scriptNext_].frame == frame; ++scriptNext_)
        out.push_back(script_[scriptNext_].event);
    out.insert(out.end(), pushed_.begin(), pushed_.end());
    pushed_.clear();
}

void Input::OnSampleInput() {
    pointerDown_ = pointerUp_ = false;
    releaseTaken_ = false;
    if (liftedTouch_) {
        liftedTouch_ = false;
        if (!primaryActive_) hasPosition_ = false;
    }
    for (KeyState& k : keys_) k.down = k.up = false;
    frameEvents_.clear();

    raw_.clear();
    if (recorder_ && recordScreenSize_) {
        raw_.push_back(InputEvent::ScreenResize(static_cast<int>(screenSize_.x),
                                                static_cast<int>(screenSize_.y)));
        recordScreenSize_ = false;
    }
    Gather(raw_);
    if (recorder_) {
        recorder_->BeginFrame(world_->GetTime().unscaledDeltaTime);
        for (const InputEvent& e : raw_) recorder_->Write(e);
        recorder_->EndFrame();
    }
    // Releases held back from the last frame go first, then this frame's raw events.
    std::vector<InputEvent> pending;
    pending.swap(heldBack_);
    pending.insert(pending.end(), raw_.begin(), raw_.end());
    for (const InputEvent& e : pending) Apply(e);
    UpdateTarget();
}

bool Input::IsPrimary(const InputEvent& e) const {
    return primaryActive_ && e.device == primaryDevice_ && e.pointer == primaryId_;
}

void Input::Apply(const InputEvent& e) {
    // What follows a press in its frame waits for the next one, so the press is seen
    // where it went down and every tap spans two frames.
    const bool pointerEvent = e.type == InputEventType::PointerDown ||
                              e.type == InputEventType::PointerMove || e.type == InputEventType::PointerUp;
    if (pointerDown_ && pointerEvent) {
        heldBack_.push_back(e);
        return;
    }
    switch (e.type) {
        case InputEventType::Resize:
            SetScreenSize(static_cast<int>(e.position.x), static_cast<int>(e.position.y));
            break;
        case InputEventType::PointerDown:
            // Only the primary button or the first finger drives the pointer.
            if (primaryActive_ || (e.device == PointerDevice::Mouse && e.pointer != 0)) return;
            primaryActive_ = true;
            primaryDevice_ = e.device;
            primaryId_ = e.pointer;
            pointerDown_ = pointerHeld_ = hasPosition_ = true;
            pointerPosition_ = e.position;
            break;
        case InputEventType::PointerMove:
            if (primaryActive_) {
                if (e.device != primaryDevice_ || e.pointer != primaryId_) return;
            } else if (e.device != PointerDevice::Mouse) {
                return;  // a finger that is not down has no position
            }
            pointerPosition_ = e.position;
            hasPosition_ = true;
            break;
        case InputEventType::PointerUp:
            if (!IsPrimary(e)) return;
            primaryActive_ = false;
            pointerHeld_ = false;
            pointerUp_ = true;
            releaseTaken_ = takenByInterface_;
            takenByInterface_ = false;
            pointerPosition_ = e.position;
            // The finger keeps its place until the next input phase, so whatever handles
            // the release still finds what lies under it.
            if (e.device == PointerDevice::Touch) liftedTouch_ = true;
            break;
        case InputEventType::KeyDown: {
            KeyState& k = keys_[Index(e.key)];
            if (k.held) return;  // the system's key repeat is not a new press
            k.down = k.held = true;
            break;
        }
        case InputEventType::KeyUp: {
            KeyState& k = keys_[Index(e.key)];
            if (!k.held) return;
            if (k.down) {
                heldBack_.push_back(e);
                return;
            }
            k.held = false;
            k.up = true;
            break;
        }
    }
    frameEvents_.push_back(e);
}

void Input::TakePressForInterface() {
    if (primaryActive_)
        takenByInterface_ = true;
    else if (pointerUp_)
        releaseTaken_ = true;
}

void Input::SetPointerPassThrough(SceneObject& root, bool passThrough) {
    std::erase_if(passThrough_, [&root](const Ref<SceneObject>& r) { return !r || r.Get() == &root; });
    if (passThrough) passThrough_.emplace_back(&root);
}

bool Input::IsPointerPassThrough(const SceneObject& object) const {
    for (const Ref<SceneObject>& r : passThrough_) {
        const SceneObject* root = r.Get();
        if (!root) continue;
        for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
            if (&t->Owner() == root) return true;
    }
    return false;
}

void Input::UpdateTarget() {
    // Held by Ref: an exit hook may destroy the object being entered.
    const Ref<SceneObject> now(finder_ && hasPosition_ ? finder_(pointerPosition_) : nullptr);
    const Ref<SceneObject> before = target_;
    if (now.Get() == before.Get()) return;
    // Set before the hooks run, so PointerTarget already gives the new object inside an exit hook.
    target_ = now;
    // Hooks may add or destroy components: deliver over a snapshot, checked one by one.
    auto deliver = [](const Ref<SceneObject>& ref, bool entered) {
        SceneObject* object = ref.Get();
        if (!object || !object->IsActiveInHierarchy()) return;
        std::vector<Ref<Component>> receivers;
        for (const auto& c : object->Components()) receivers.emplace_back(c.get());
        for (const Ref<Component>& r : receivers) {
            Component* c = r.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            if (entered)
                ComponentHooks::PointerEntered(*c);
            else
                ComponentHooks::PointerExited(*c);
        }
    };
    deliver(before, false);
    deliver(now, true);
}

void RegisterInputTypes(TypeRegistry&) {}

}  // namespace engine
