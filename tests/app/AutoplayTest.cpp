// The shipped sample game played headless by the bot, through the input path only.

#include "Autoplay.hpp"
#include "Runtime.hpp"
#include "engine/input/Input.hpp"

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

    enum class Input { Bot, Idle, Record, Replay };

    std::vector<LevelReport> Play(int count, std::string& output, Input mode = Input::Bot) {
        RuntimeOptions options;
        options.assetsRoot = FindAssetsRoot();
        options.dataDir = dataDir;
        Runtime runtime(options);
        EXPECT_TRUE(runtime.Initialize());
        const std::string recording = (dataDir / "run.input").string();
        engine::Input& input = engine::Input::For(runtime.GetWorld());
        if (mode == Input::Record) {
            EXPECT_TRUE(input.StartRecording(recording, options.seed));
        }
        if (mode == Input::Replay) {
            EXPECT_TRUE(input.StartReplay(recording));
        }
        EXPECT_TRUE(runtime.LoadScene("Main"));
        AutoplayOptions autoplay;
        autoplay.count = count;
        autoplay.pushInput = mode == Input::Bot || mode == Input::Record;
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

TEST_F(AutoplayTest, AnIdlePlayerLoses) {
    std::string output;
    const auto reports = Play(1, output, Input::Idle);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, "DEFEAT");
}

TEST_F(AutoplayTest, AReplayOfARecordingReproducesTheRun) {
    std::string recorded, replayed;
    const auto original = Play(2, recorded, Input::Record);
    std::filesystem::remove(dataDir / "store.sqlite3");  // the replay starts from the same progress
    std::filesystem::remove(dataDir / "store.sqlite3-wal");
    std::filesystem::remove(dataDir / "store.sqlite3-shm");
    const auto replay = Play(2, replayed, Input::Replay);
    EXPECT_EQ(recorded, replayed);
    ASSERT_EQ(replay.size(), 2u);
    EXPECT_EQ(replay[1].result, "VICTORY");
}

}  // namespace
}  // namespace app
