#pragma once
// A headless run of the engine core on its own: objects, components, routines, events
// and destruction over ten seconds of game time. It stands in for the game until the
// game's levels exist, and says so.

#include <cstdint>
#include <iosfwd>

namespace app {

struct EngineDemoReport {
    uint64_t frames = 0;
    double gameSeconds = 0;
    int spawned = 0;
    int collected = 0;
    int alive = 0;
};

EngineDemoReport RunEngineDemo(uint64_t seed, std::ostream& out);

}  // namespace app
