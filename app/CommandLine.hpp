#pragma once
/// The executable's command line. Parsing only: what each mode does lives in main.cpp.
/// Options is a plain value; paths are kept as the user typed them.

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/input/InputEvent.hpp"

namespace app {

struct Options {
    enum class Mode { Play, Autoplay, Screenshot, Validate, Types, Help };
    Mode mode = Mode::Play;
    bool headless = false;
    std::optional<std::string> scene;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    /// Unset: from the clock, unless a recording is made or replayed (see ChooseSeed).
    std::optional<uint64_t> seed;
    std::optional<std::string> levels;  // "all" or "1,3"
    /// `--level N|NAME`: the one level every mode opens (1-based, or a name of the level list).
    std::optional<std::string> level;
    std::optional<int> count;
    int seeds = 1;
    bool json = false;
    bool watch = false;
    /// `--frames N`: play this many frames and quit (timing a start, smoke tests).
    std::optional<int> frames;
    std::optional<std::string> screenshotPath;
    float screenshotAt = 1.0f;  ///< seconds of game time
    std::optional<std::string> recordPath;
    std::optional<std::string> replayPath;
    std::vector<std::string> validatePaths;
    std::optional<std::string> typeName;  ///< `whirlrun types TYPE`
    /// `--person [touch|mouse]` (with --autoplay): the bot plays through a person-like hand.
    std::optional<engine::PointerDevice> person;
    /// `--size WxH`: the screen in pixels (a phone's 1080x2400 as 432x960, say).
    std::optional<std::pair<int, int>> size;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

/// The scene every mode starts: --scene, else "Main".
std::string SceneName(const Options& options);

/// True for plain play (in a window, or --headless), the only runs that may read and write
/// the player's stored progress. Bots, balance tables, replays, screenshots and chosen
/// levels are not a player's: they get a store of their own unless --data-dir names one.
bool IsPlayersRun(const Options& options);

}  // namespace app
