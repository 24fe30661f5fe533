#pragma once
/// `whirlrun --watch`: while the game runs, data files changed under the assets folder are
/// checked and, when they load, the running scene is loaded again from them (the store,
/// hence the progress, stays: the game picks up at the level it was on). A file that does
/// not load is reported and the running scene stays as it was. Borrows the runtime and the
/// report stream for its own lifetime.

#include "FileWatcher.hpp"

#include <chrono>
#include <iosfwd>
#include <string>

namespace app {

class Runtime;

class HotReload {
public:
    enum class Outcome { Unchanged, Reloaded, Refused };

    HotReload(Runtime& runtime, std::string scene, std::ostream& report);

    /// Looks for changed files now; reloads when there are some and they load.
    Outcome Poll();

    /// Frames until the application stops (the window closes), looking for changes twice
    /// a second. `paced`: at most 60 frames a second of wall time, for the headless back
    /// end, which would otherwise run through game time as fast as it can.
    void Run(bool paced);

private:
    void PollWhenDue();

    Runtime& runtime_;
    std::string scene_;
    std::ostream& report_;
    FileWatcher watcher_;
    std::chrono::steady_clock::time_point nextPoll_;
};

}  // namespace app
