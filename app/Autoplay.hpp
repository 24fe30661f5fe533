#pragma once
// The headless bot: it plays the loaded game as a player does, only through the input
// path — taps on the screen and presses of the game-over panel's buttons — and reports
// one line a level and a summary.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

class Runtime;

struct LevelReport {
    int number = 0;  ///< 1-based position in the level list
    std::string name;
    std::string result;  ///< the panel's title: "VICTORY" or "DEFEAT"
    double gameSeconds = 0;
};

struct AutoplayOptions {
    int count = 0;       ///< levels to play; 0: as many as the level list holds
    bool json = false;   ///< one JSON object a line
    bool pushInput = true;  ///< false while a recording is replayed
};

/// Plays until `count` levels have ended (or a frame budget runs out) and prints a line
/// for each. Returns the reports; empty when no game loop is in the scene.
std::vector<LevelReport> Autoplay(Runtime& runtime, const AutoplayOptions& options, std::ostream& out);

}  // namespace app
