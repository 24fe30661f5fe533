/*
 * Builds a list of planned events that stays sorted by frame whatever order the calls come in,
 * since each one goes through Add. The input module relies on that order to walk the list once.
 */
#include "engine/input/ScriptedInput.hpp"

#include <algorithm>

namespace engine {

ScriptedInput& ScriptedInput::Add(uint64_t frame, const InputEvent& event) {
    // Stable insertion by frame: events of one frame keep the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), frame,
                               [](uint64_t f, const Planned& p) { return f < p.frame; });
    // Adding frame 3 to frames 1, 3, 3, 5 puts it just before the 5.
    events_.insert(at, {frame, event});
    return *this;
}

ScriptedInput& ScriptedInput::Press(uint64_t frame, Vector2 p) {
    return Add(frame, InputEvent::Press(p));
}
ScriptedInput& ScriptedInput::Move(uint64_t frame, Vector2 p) {
    return Add(frame, InputEvent::Move(p));
}
ScriptedInput& ScriptedInput::Release(uint64_t frame, Vector2 p) {
    return Add(frame, InputEvent::Release(p));
}
ScriptedInput& ScriptedInput::KeyDown(uint64_t frame, Key k) {
    return Add(frame, InputEvent::KeyPress(k));
}
ScriptedInput& ScriptedInput::KeyUp(uint64_t frame, Key k) {
    return Add(frame, InputEvent::KeyRelease(k));
}

ScriptedInput& ScriptedInput::Tap(uint64_t frame, Vector2 p, int holdFrames) {
    Press(frame, p);
    // A hold of 0 or less counts as 1: Tap(10, p, 0) releases at frame 11.
    return Release(frame + static_cast<uint64_t>(std::max(holdFrames, 1)), p);
}

}  // namespace engine
