#pragma once
// Where the problems found while preparing animation data go: the log when an asset is
// prepared for playback, or a data check when the asset is loaded (so that validate and
// the loader refuse what playback would complain about). In a check, warnings are left
// to playback: they are not load errors, and the asset logs them when it is enabled.

#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/core/TypeDescription.hpp"

namespace engine::animation {

class CompileProblems {
public:
    /// Problems go to the log.
    CompileProblems() = default;
    /// Errors go to `report` (which must outlive this), warnings nowhere.
    explicit CompileProblems(CheckReport& report) : report_(&report) {}
    /// Nothing is reported: for preparing data only to look at it.
    static CompileProblems Quiet() {
        CompileProblems p;
        p.quiet_ = true;
        return p;
    }

    /// `place` is the field path inside the asset ("curves[2].keys[0]"), `what` the
    /// problem, `logLine` the whole line the log gets.
    void Error(std::string_view place, std::string_view what, std::string_view logLine) const {
        if (report_)
            report_->Problem(place, what);
        else if (!quiet_)
            Log::Errorf("animation", "{}", logLine);
    }
    void Warning(std::string_view logLine) const {
        if (!report_ && !quiet_) Log::Warningf("animation", "{}", logLine);
    }

private:
    CheckReport* report_ = nullptr;
    bool quiet_ = false;
};

}  // namespace engine::animation
