#include "CommandLine.hpp"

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
        {{"--headless", "--autoplay", "--levels", "all", "--json"}, Mode::Autoplay},
        {{"--headless", "--autoplay", "--count", "3", "--seeds", "2"}, Mode::Autoplay},
        {{"--headless", "--screenshot", "out.png", "--at", "2.5"}, Mode::Screenshot},
        {{"validate", "assets/levels"}, Mode::Validate},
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
    };
    for (const BadLine& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace app
