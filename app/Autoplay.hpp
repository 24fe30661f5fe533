#pragma once
/// The headless bot: it plays the loaded game as a player does, only through the input
/// path — the runner's drags, taps and steering (RunnerBot), taps on the screen for other
/// levels, and presses of the game-over panel's buttons — and reports one line a level
/// and a summary. It borrows the runtime for the call only. In person mode every one of
/// those goes through a person-like hand (engine::PersonInput), which Autoplay adds to the
/// world when it has none, seeded from the runtime's seed.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.hpp"

namespace app {

class Runtime;

struct LevelReport {
    int number = 0;  ///< 1-based position in the level list
    std::string name;
    std::string result;  ///< the panel's title: "VICTORY" or "DEFEAT"
    double gameSeconds = 0;
    double wallSeconds = 0;
    float spinSpeed = 0;  ///< the character's spinning speed at the end (runner levels)
    int hits = 0;         ///< hits the character took (runner levels)
    /// The world as the level ended, bit for bit: every object of the loaded scenes, depth
    /// first, by name, whether it is active, and its world position and rotation. Runs
    /// that did the same have the same digest.
    uint64_t stateDigest = 0;
};

struct AutoplayOptions {
    /// Ten minutes of game time at 60 frames a second: a level that has not ended by then
    /// (counted from the end of the previous one) stops the run.
    static constexpr int kDefaultFrameBudget = 60 * 600;

    int count = 0;       ///< levels to play; 0: as many as the level list holds
    bool json = false;   ///< one JSON object a line
    bool pushInput = true;  ///< false while a recording is replayed
    bool steer = true;      ///< false: a player who only arms the character and taps to start
    /// Set: play as a person with this device, late, jittered and holding as people do.
    std::optional<engine::PointerDevice> person;
    int frameBudgetPerLevel = kDefaultFrameBudget;
    bool summary = true;  ///< false when the caller sums several runs up itself
};

struct AutoplayResult {
    std::vector<LevelReport> levels;
    /// Empty when every level asked for was played; otherwise why the run stopped early.
    std::string stoppedEarly;
    bool Complete() const { return stoppedEarly.empty(); }
};

/// Plays until `count` levels have ended and prints a line for each, then a summary that
/// says when the run stopped early (no game loop, a level over its frame budget, no panel
/// to go on with, the application closing).
AutoplayResult Autoplay(Runtime& runtime, const AutoplayOptions& options, std::ostream& out);

/// The summary line Autoplay ends with, for runs made of several Autoplay calls; `asked`
/// is how many levels were to be played.
void PrintAutoplaySummary(std::ostream& out, const AutoplayResult& result, int asked, bool json);

}  // namespace app
