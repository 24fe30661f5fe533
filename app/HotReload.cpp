/*
 * Runs the game while polling for changed data files, and loads the scene again when they pass
 * validation. Run calls PollWhenDue after each frame, which limits Poll to its interval; a direct
 * call to Poll looks at once. The watcher forgets a change once told, so refused files are not
 * tried again until something changes anew.
 */
#include "HotReload.hpp"

#include "Runtime.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Validation.hpp"
#include "engine/platform/Application.hpp"

#include <ostream>
#include <thread>

namespace app {
namespace {

constexpr std::chrono::milliseconds kPollEvery{500};

bool IsDataFile(const std::string& path) { return path.ends_with(".json"); }

}  // namespace

HotReload::HotReload(Runtime& runtime, std::string scene, std::ostream& report)
    : runtime_(runtime),
      scene_(std::move(scene)),
      report_(report),
      watcher_(runtime.Options().assetsRoot),
      nextPoll_(std::chrono::steady_clock::now() + kPollEvery) {}

HotReload::Outcome HotReload::Poll() {
    std::vector<std::string> changed = watcher_.Changes();
    std::erase_if(changed, [](const std::string& path) { return !IsDataFile(path); });
    if (changed.empty()) return Outcome::Unchanged;

    // The changed files themselves first: their own problems read better than what the
    // scene check says about them. Removed files are left to the scene check.
    std::vector<std::filesystem::path> present;
    for (const std::string& path : changed)
        if (std::filesystem::exists(watcher_.Root() / path)) present.emplace_back(watcher_.Root() / path);
    std::vector<std::string> problems;
    if (!present.empty()) problems = engine::ValidateAssets(watcher_.Root(), present, runtime_.Types());
    // Problems found by validation stop here, before ReloadScene is called. When files were only
    // removed, nothing was validated and the reload itself decides.
    if (problems.empty() && runtime_.ReloadScene(scene_, problems)) {
        report_ << "whirlrun: reloaded " << scene_ << " (" << changed.size() << " changed file"
                << (changed.size() == 1 ? "" : "s") << ": " << changed.front() << (changed.size() > 1 ? ", ..." : "")
                << ")\n";
        return Outcome::Reloaded;
    }
    report_ << "whirlrun: not reloaded; the running scene stays as it was:\n";
    for (const std::string& p : problems) report_ << "  " << p << "\n";
    return Outcome::Refused;
}

void HotReload::PollWhenDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPoll_) return;
    // Counted from now, not from the missed time, so a long frame is followed by one poll and not
    // a burst.
    nextPoll_ = now + kPollEvery;
    Poll();
}

void HotReload::Run(bool paced) {
    constexpr std::chrono::microseconds kFrame{16667};
    auto next = std::chrono::steady_clock::now();
    while (runtime_.GetApplication().RunFrame()) {
        PollWhenDue();
        if (!paced) continue;
        // Adding to the planned time, not the current one, lets short delays be caught up instead
        // of piling up.
        next += kFrame;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace app
