#include "CommandLine.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace app {
namespace {

// A screen smaller than this cannot show the interface; larger ones than this no display has.
constexpr int kMinScreenPixels = 64;
constexpr int kMaxScreenPixels = 8192;

// The whole text must be the number: "12" passes, while "12x", " 12", "+12" and an empty text
// fail, as does a value too large for T. With an unsigned T a minus sign fails too. After a
// failure `out` may still have changed, as "12x" stores 12 before the leftover is noticed.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// `validate [--assets DIR] [PATH...]`: the flag may come anywhere; everything else is a path.
ParseResult ParseValidate(const std::vector<std::string>& args) {
    ParseResult result;
    result.options.mode = Options::Mode::Validate;
    // Starts at 1 because args[0] is the word `validate` itself.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--assets") {
            result.options.validatePaths.push_back(args[i]);
        } else if (i + 1 < args.size()) {
            // The increment steps over the folder, which would otherwise be listed as a path too.
            result.options.assetsDir = args[++i];
        } else {
            result.error = "--assets needs a folder";
        }
    }
    return result;
}

// args[0] is the word `types`, so two arguments mean that one name was given. Without a name
// typeName stays unset, which is not an error.
ParseResult ParseTypes(const std::vector<std::string>& args) {
    ParseResult result;
    result.options.mode = Options::Mode::Types;
    if (args.size() > 2)
        result.error = "types takes at most one type name";
    else if (args.size() == 2)
        result.options.typeName = args[1];
    return result;
}

}  // namespace

std::string UsageText() {
    return "usage:\n"
           "  whirlrun [--scene NAME] [--data-dir DIR] [--seed N] [--watch]   play in a window\n"
           "  whirlrun --headless [--frames N]   play without a window: 10 s of game time, or N "
           "frames\n"
           "  whirlrun --headless --autoplay [--levels all|1,3 | --count N] [--seeds N] [--json]\n"
           "      [--person [touch|mouse]]   play as a person: late, jittered, resting before letting go\n"
           "  whirlrun --headless --screenshot OUT.png [--at SECONDS] [--scene NAME]\n"
           "  whirlrun ... --level N|NAME   open that level (1 is the first; Level3) in any mode\n"
           "  whirlrun --record FILE ... | --replay FILE ...\n"
           "  whirlrun validate [--assets DIR] [PATH...]                    check data files\n"
           "  whirlrun types [TYPE]                                         every described type "
           "and its fields\n"
           "  --assets DIR: another assets folder; --watch: reload data files as they change\n"
           "  --size WxH: the screen in pixels (default 540x960; a 20:9 phone: 432x960)\n"
           "  without --seed, play is seeded from the clock (the seed is logged)\n"
           "  only plain play keeps progress in the player's store; other runs use a temporary\n"
           "  one (removed at exit) unless --data-dir is given, and --level never saves progress\n";
}

std::string SceneName(const Options& options) { return options.scene.value_or("Main"); }

bool IsPlayersRun(const Options& options) {
    return options.mode == Options::Mode::Play && !options.level && !options.replayPath;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "validate") return ParseValidate(args);
    if (!args.empty() && args[0] == "types") return ParseTypes(args);
    ParseResult result;
    Options& o = result.options;
    bool autoplay = false;
    const auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.mode = Options::Mode::Help;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--person") {
            o.person = engine::PointerDevice::Touch;
            // The device is optional: a following word that is not an option names it.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                const std::string& device = args[++i];
                if (device == "mouse")
                    o.person = engine::PointerDevice::Mouse;
                else if (device != "touch")
                    return fail("--person takes 'touch' or 'mouse', not '" + device + "'");
            }
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--scene") {
            if (!value(v)) return fail("--scene needs a scene name");
            o.scene = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v)) return fail("--assets needs a folder");
            o.assetsDir = v;
        } else if (a == "--seed") {
            uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed)) return fail("--seed needs a whole number");
            o.seed = seed;
        } else if (a == "--levels") {
            if (!value(v)) return fail("--levels needs 'all' or a list like 1,3");
            o.levels = v;
        } else if (a == "--level") {
            if (!value(v) || v.empty()) return fail("--level needs a level number (1 is the first) or a level's name");
            o.level = v;
        } else if (a == "--count") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 1) return fail("--count needs a number of levels (1 or more)");
            o.count = n;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 1)
                return fail("--frames needs a number of frames (1 or more)");
            o.frames = n;
        } else if (a == "--seeds") {
            if (!value(v) || !ParseNumber(v, o.seeds) || o.seeds < 1) return fail("--seeds needs a number (1 or more)");
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs an output PNG path");
            o.screenshotPath = v;
        } else if (a == "--at") {
            if (!value(v) || !ParseNumber(v, o.screenshotAt) || !std::isfinite(o.screenshotAt) || o.screenshotAt < 0)
                return fail("--at needs a number of seconds");
        } else if (a == "--size") {
            int w = 0, h = 0;
            const size_t x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < kMinScreenPixels || h < kMinScreenPixels || w > kMaxScreenPixels || h > kMaxScreenPixels)
                return fail(fmt::format("--size needs WIDTHxHEIGHT in pixels, each {} to {}", kMinScreenPixels,
                                        kMaxScreenPixels));
            o.size = std::pair{w, h};
        } else if (a == "--record") {
            if (!value(v)) return fail("--record needs a file");
            o.recordPath = v;
        } else if (a == "--replay") {
            if (!value(v)) return fail("--replay needs a file");
            o.replayPath = v;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.mode == Options::Mode::Help) return result;
    if (o.levels && o.count) return fail("--levels and --count cannot be combined");
    if (o.level && (o.levels || o.count || o.seeds > 1))
        return fail("--level opens one level; for several use --autoplay --levels 1,3 (or --count, --seeds)");
    if (o.recordPath && o.replayPath) return fail("--record and --replay cannot be combined");
    if (o.person && (!autoplay || o.screenshotPath)) return fail("--person works only with --autoplay");
    if (o.watch && (autoplay || o.screenshotPath)) return fail("--watch works only when playing, not with --autoplay or --screenshot");
    if (o.frames && (autoplay || o.screenshotPath || o.watch))
        return fail(
            "--frames works only when playing, not with --autoplay, --screenshot or --watch");
    if (o.screenshotPath)
        o.mode = Options::Mode::Screenshot;
    else if (autoplay)
        o.mode = Options::Mode::Autoplay;
    return result;
}

}  // namespace app
