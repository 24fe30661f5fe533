#include "CommandLine.hpp"
#include "Seed.hpp"

#include <gtest/gtest.h>

namespace app {
namespace {

using Mode = Options::Mode;

struct GoodLine {
    std::vector<std::string> args;
    Mode mode;
};

TEST(CommandLineTest, ModesFollowTheFlags) {
    const GoodLine cases[] = {
        {{}, Mode::Play},
        {{"--scene", "Main", "--data-dir", "/tmp/x", "--seed", "7"}, Mode::Play},
        {{"--watch", "--assets", "elsewhere"}, Mode::Play},
        {{"--headless", "--autoplay", "--levels", "all", "--json"}, Mode::Autoplay},
        {{"--headless", "--autoplay", "--count", "3", "--seeds", "2"}, Mode::Autoplay},
        {{"--headless", "--screenshot", "out.png", "--at", "2.5"}, Mode::Screenshot},
        {{"--headless", "--frames", "1"}, Mode::Play},
        {{"--level", "3"}, Mode::Play},
        {{"--headless", "--level", "Level3", "--watch"}, Mode::Play},
        {{"--headless", "--autoplay", "--level", "2"}, Mode::Autoplay},
        {{"--headless", "--screenshot", "out.png", "--level", "3"}, Mode::Screenshot},
        {{"--headless", "--replay", "run.input", "--level", "3"}, Mode::Play},
        {{"validate", "assets/levels"}, Mode::Validate},
        {{"validate", "--assets", "other", "a.json"}, Mode::Validate},
        {{"types"}, Mode::Types},
        {{"types", "Camera"}, Mode::Types},
        {{"--help"}, Mode::Help},
    };
    for (const GoodLine& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_EQ(r.error, "") << c.args.size();
        EXPECT_EQ(r.options.mode, c.mode) << (c.args.empty() ? "" : c.args[0]);
    }
    const ParseResult r = ParseCommandLine({"--seed", "7", "--screenshot", "a.png", "--at", "2.5"});
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_FLOAT_EQ(r.options.screenshotAt, 2.5f);
    EXPECT_EQ(ParseCommandLine({"validate", "a", "b"}).options.validatePaths, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ParseCommandLine({"types", "Camera"}).options.typeName, "Camera");
    EXPECT_EQ(ParseCommandLine({"--headless", "--frames", "3"}).options.frames, 3);
    EXPECT_EQ(ParseCommandLine({"--level", "Level3"}).options.level, "Level3");
    EXPECT_FALSE(ParseCommandLine({"--headless", "--autoplay", "--levels", "3"}).options.level);
}

// Only plain play may touch the player's stored progress.
TEST(CommandLineTest, OnlyPlainPlayIsAPlayersRun) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, true},
        {{"--headless"}, true},
        {{"--headless", "--frames", "3", "--seed", "2"}, true},
        {{"--watch"}, true},
        {{"--record", "run.input"}, true},
        {{"--headless", "--autoplay"}, false},
        {{"--headless", "--autoplay", "--seeds", "4"}, false},
        {{"--replay", "run.input"}, false},
        {{"--headless", "--screenshot", "out.png"}, false},
        {{"--level", "2"}, false},
        {{"--headless", "--level", "2", "--watch"}, false},
        {{"--record", "run.input", "--level", "1"}, false},
    };
    for (const auto& [args, players] : cases) {
        const ParseResult r = ParseCommandLine(args);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(IsPlayersRun(r.options), players) << (args.empty() ? "(none)" : args.back());
    }
}

TEST(CommandLineTest, ValidateTakesAnAssetsFolderAnywhereAmongItsPaths) {
    // --assets consumes the word after it wherever it stands, and the words left over keep their
    // order as paths.
    const Options o = ParseCommandLine({"validate", "a.json", "--assets", "mods/assets", "b.json"}).options;
    EXPECT_EQ(o.assetsDir, "mods/assets");
    EXPECT_EQ(o.validatePaths, (std::vector<std::string>{"a.json", "b.json"}));
}

// The main scene is the default for every mode, the screenshot included; the renderer demo
// is only shot when asked for.
TEST(CommandLineTest, EveryModeStartsTheMainSceneUnlessTold) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--headless", "--autoplay"}, {"--headless", "--screenshot", "out.png"}})
        EXPECT_EQ(SceneName(ParseCommandLine(args).options), "Main") << args.size();
    EXPECT_EQ(SceneName(ParseCommandLine({"--headless", "--screenshot", "o.png", "--scene", "Demo"}).options), "Demo");
}

struct BadLine {
    std::vector<std::string> args;
    std::string message;
};

TEST(CommandLineTest, BadLinesSayWhatIsWrong) {
    const BadLine cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seed"}, "--seed needs a whole number"},
        {{"--seed", "x1"}, "--seed needs a whole number"},
        {{"--count", "0"}, "--count needs a number of levels"},
        {{"--at", "nan"}, "--at needs a number of seconds"},
        {{"--levels", "all", "--count", "2"}, "cannot be combined"},
        {{"--record", "a", "--replay", "b"}, "cannot be combined"},
        {{"--assets"}, "--assets needs a folder"},
        {{"validate", "a", "--assets"}, "--assets needs a folder"},
        {{"types", "A", "B"}, "at most one type name"},
        {{"--headless", "--autoplay", "--watch"}, "--watch works only when playing"},
        {{"--headless", "--frames", "0"}, "--frames needs a number of frames"},
        {{"--headless", "--frames"}, "--frames needs a number of frames"},
        {{"--headless", "--autoplay", "--frames", "2"}, "--frames works only when playing"},
        {{"--headless", "--person"}, "--person works only with --autoplay"},
        {{"--headless", "--autoplay", "--person", "pen"}, "--person takes 'touch' or 'mouse', not 'pen'"},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x960"}, "each 64 to 8192"},
        {{"--size", "540x99999"}, "each 64 to 8192"},
        {{"--size"}, "--size needs WIDTHxHEIGHT"},
        {{"--level"}, "--level needs a level number"},
        {{"--level", ""}, "--level needs a level number"},
        {{"--headless", "--autoplay", "--level", "2", "--levels", "1,3"}, "--level opens one level"},
        {{"--headless", "--autoplay", "--count", "2", "--level", "2"}, "--level opens one level"},
        {{"--headless", "--autoplay", "--level", "2", "--seeds", "3"}, "--level opens one level"},
    };
    for (const BadLine& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

// `--person` plays as a person with a finger unless told the device; the word after it is
// the device only when it is not the next option.
TEST(CommandLineTest, PersonModeTakesAnOptionalDevice) {
    using engine::PointerDevice;
    const std::pair<std::vector<std::string>, std::optional<PointerDevice>> cases[] = {
        {{"--headless", "--autoplay"}, std::nullopt},
        {{"--headless", "--autoplay", "--person"}, PointerDevice::Touch},
        {{"--headless", "--autoplay", "--person", "--levels", "all"}, PointerDevice::Touch},
        {{"--headless", "--person", "mouse", "--autoplay"}, PointerDevice::Mouse},
        {{"--headless", "--autoplay", "--person", "touch", "--seed", "1"}, PointerDevice::Touch},
    };
    for (const auto& [args, device] : cases) {
        const ParseResult r = ParseCommandLine(args);
        EXPECT_EQ(r.error, "") << args.size();
        EXPECT_EQ(r.options.person, device) << args.size();
        EXPECT_EQ(r.options.mode, Mode::Autoplay);
    }
    EXPECT_EQ(ParseCommandLine({"--headless", "--autoplay", "--person", "--levels", "all"}).options.levels, "all");
}

TEST(CommandLineTest, SizeIsWidthByHeightInPixels) {
    const ParseResult r = ParseCommandLine({"--headless", "--size", "432x960", "--autoplay"});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.size, (std::pair{432, 960}));
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.size);
}

struct SeedCase {
    std::vector<std::string> args;
    std::optional<uint64_t> recorded;
    SeedChoice expected;
};

TEST(SeedTest, OnlyAnOrdinaryLaunchIsSeededFromTheClock) {
    constexpr uint64_t kClock = 987654321;
    // The rows fix an order of precedence. --seed wins even over a recorded seed (42, not 7); next
    // comes the recorded seed; recording, or replaying with no recorded seed, falls back to
    // kFixedSeed; the clock is used when none of these apply.
    const SeedCase cases[] = {
        {{}, std::nullopt, {kClock, true}},
        {{"--headless", "--autoplay"}, std::nullopt, {kClock, true}},
        {{"--seed", "1"}, std::nullopt, {1, false}},
        {{"--seed", "42", "--replay", "run.input"}, 7, {42, false}},
        {{"--record", "run.input"}, std::nullopt, {kFixedSeed, false}},
        {{"--replay", "run.input"}, 7, {7, false}},
        {{"--replay", "missing.input"}, std::nullopt, {kFixedSeed, false}},
    };
    for (const SeedCase& c : cases) {
        const SeedChoice got = ChooseSeed(ParseCommandLine(c.args).options, kClock, c.recorded);
        EXPECT_EQ(got.seed, c.expected.seed) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(got.fromClock, c.expected.fromClock) << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

TEST(SeedTest, TheClockGivesADifferentSeedEachLaunch) {
    const uint64_t first = ClockSeed();
    uint64_t later = ClockSeed();
    // Two reads close together can return the same value, so the clock is read again, up to 1000
    // more times, until it moves on.
    for (int i = 0; i < 1000 && later == first; ++i) later = ClockSeed();
    EXPECT_NE(first, later);
}

}  // namespace
}  // namespace app
