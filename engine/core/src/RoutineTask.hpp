#pragma once
// One started routine: the outermost coroutine frame it owns, the innermost frame that
// is suspended right now, and what that frame waits for.

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

struct RoutineTask {
    World* world = nullptr;
    Component* owner = nullptr;
    ObjectId ownerId;
    uint32_t slot = 0;
    uint32_t generation = 0;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    RoutineWait wait;
    uint64_t waitFrame = 0;  // frame in which the current wait began
    bool running = false;    // inside resume(): frames must not be destroyed now
    bool finished = false;
    bool stopRequested = false;
};

}  // namespace engine
