#pragma once
// The executable's command line. Parsing only: what each mode does lives in main.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    enum class Mode { Play, Autoplay, Screenshot, Validate, Help };
    Mode mode = Mode::Play;
    bool headless = false;
    std::optional<std::string> scene;
    std::optional<std::string> dataDir;
    uint64_t seed = 1;
    std::optional<std::string> levels;  // "all" or "1,3"
    std::optional<int> count;
    int seeds = 1;
    bool json = false;
    std::optional<std::string> screenshotPath;
    float screenshotAt = 1.0f;
    std::optional<std::string> recordPath;
    std::optional<std::string> replayPath;
    std::vector<std::string> validatePaths;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
