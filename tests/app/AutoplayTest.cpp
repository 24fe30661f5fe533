// The shipped sample game played headless by the bot, through the input path only.

#include "Autoplay.hpp"
#include "Runtime.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace app {
namespace {

class AutoplayTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-autoplay-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    std::vector<LevelReport> Play(int count, std::string& output) {
        RuntimeOptions options;
        options.assetsRoot = FindAssetsRoot();
        options.dataDir = dataDir;
        Runtime runtime(options);
        EXPECT_TRUE(runtime.Initialize());
        EXPECT_TRUE(runtime.LoadScene("Main"));
        AutoplayOptions autoplay;
        autoplay.count = count;
        std::ostringstream out;
        auto reports = Autoplay(runtime, autoplay, out);
        output = out.str();
        return reports;
    }
};

TEST_F(AutoplayTest, TheBotWinsEveryShippedLevelAndProgressSurvivesARestart) {
    std::string output;
    const auto first = Play(0, output);
    ASSERT_EQ(first.size(), 2u) << output;
    EXPECT_EQ(first[0].name, "Warmup");
    EXPECT_EQ(first[1].name, "Quickfire");
    for (const LevelReport& r : first) EXPECT_EQ(r.result, "VICTORY") << r.name;
    EXPECT_NE(output.find("2 levels played: 2 won, 0 lost"), std::string::npos) << output;

    // The list loops back: after the last level, a new run starts at the first again.
    const auto second = Play(1, output);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].name, "Warmup");
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameRun) {
    std::string a, b;
    Play(2, a);
    std::filesystem::remove_all(dataDir);
    Play(2, b);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace app
