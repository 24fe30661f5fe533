#pragma once
/// ScriptedInput: input events planned for given frames, for tests and bots. Frames are
/// the world's frame numbers (Time::frameCount; the first frame is 1): an event planned
/// for frame n is seen by the code that runs in frame n. Install a script with
/// Input::SetScript; the input module keeps its own copy.

#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.hpp"

namespace engine {

class ScriptedInput {
public:
    struct Planned {
        uint64_t frame;
        InputEvent event;
    };

    ScriptedInput& Press(uint64_t frame, Vector2 position);
    ScriptedInput& Move(uint64_t frame, Vector2 position);
    ScriptedInput& Release(uint64_t frame, Vector2 position);
    /// A press at `frame` and its release `holdFrames` frames later (at least 1).
    ScriptedInput& Tap(uint64_t frame, Vector2 position, int holdFrames = 1);
    ScriptedInput& KeyDown(uint64_t frame, Key key);
    ScriptedInput& KeyUp(uint64_t frame, Key key);
    ScriptedInput& Add(uint64_t frame, const InputEvent& event);

    /// Every event, ordered by frame (events of one frame in the order they were added).
    const std::vector<Planned>& Events() const { return events_; }

private:
    std::vector<Planned> events_;
};

}  // namespace engine
