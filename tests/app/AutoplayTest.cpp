// The shipped sample game played headless by the bot, through the input path only.

#include "Autoplay.hpp"
#include "Runtime.hpp"
#include "engine/data/AssetFiles.hpp"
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

    AutoplayResult Play(int count, std::string& output, Input mode = Input::Bot,
                        int budget = AutoplayOptions::kDefaultFrameBudget, RuntimeOptions options = {}) {
        if (options.assetsRoot.empty()) options.assetsRoot = FindAssetsRoot();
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
        EXPECT_TRUE(runtime.LoadScene(options.files ? "Bare" : "Main"));
        AutoplayOptions autoplay;
        autoplay.count = count;
        autoplay.pushInput = mode == Input::Bot || mode == Input::Record;
        autoplay.frameBudgetPerLevel = budget;
        std::ostringstream out;
        auto result = Autoplay(runtime, autoplay, out);
        output = out.str();
        return result;
    }
};

TEST_F(AutoplayTest, TheBotWinsEveryShippedLevelAndProgressSurvivesARestart) {
    std::string output;
    const auto first = Play(0, output).levels;
    ASSERT_EQ(first.size(), 2u) << output;
    EXPECT_EQ(first[0].name, "Warmup");
    EXPECT_EQ(first[1].name, "Quickfire");
    for (const LevelReport& r : first) EXPECT_EQ(r.result, "VICTORY") << r.name;
    EXPECT_NE(output.find("2 levels played: 2 won, 0 lost"), std::string::npos) << output;

    // The list loops back: after the last level, a new run starts at the first again.
    const auto second = Play(1, output).levels;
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
    const auto reports = Play(1, output, Input::Idle).levels;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, "DEFEAT");
}

TEST_F(AutoplayTest, AReplayOfARecordingReproducesTheRun) {
    std::string recorded, replayed;
    const auto original = Play(2, recorded, Input::Record);
    std::filesystem::remove(dataDir / "store.sqlite3");  // the replay starts from the same progress
    std::filesystem::remove(dataDir / "store.sqlite3-wal");
    std::filesystem::remove(dataDir / "store.sqlite3-shm");
    const auto replay = Play(2, replayed, Input::Replay).levels;
    EXPECT_EQ(recorded, replayed);
    ASSERT_EQ(replay.size(), 2u);
    EXPECT_EQ(replay[1].result, "VICTORY");
}

// A budget that one level fits in but a run of several does not: each level gets it anew.
TEST_F(AutoplayTest, TheFrameBudgetIsPerLevel) {
    std::string output;
    const AutoplayResult result = Play(6, output, Input::Bot, 400);
    EXPECT_TRUE(result.Complete()) << output;
    EXPECT_EQ(result.levels.size(), 6u) << output;
    EXPECT_EQ(output.find("stopped early"), std::string::npos) << output;
}

TEST_F(AutoplayTest, ARunCutShortSaysSoAndIsNotComplete) {
    std::string output;
    // An idle player takes five seconds a level: 60 frames cannot finish one.
    const AutoplayResult result = Play(2, output, Input::Idle, 60);
    EXPECT_FALSE(result.Complete());
    EXPECT_TRUE(result.levels.empty());
    EXPECT_NE(output.find("0 levels played"), std::string::npos) << output;
    EXPECT_NE(output.find("stopped early after 0 of 2 levels: level 1 (Warmup) did not end within 60 frames"),
              std::string::npos)
        << output;
}

TEST_F(AutoplayTest, ASceneWithoutAGameLoopIsNotAPlayedRun) {
    RuntimeOptions options;
    options.files = [] {
        auto files = std::make_unique<engine::MemoryAssetFiles>();
        files->Set("scenes/Bare.scene.json", R"({"kind": "scene", "objects": [{"name": "Nothing"}]})");
        return files;
    };
    std::string output;
    const AutoplayResult result = Play(1, output, Input::Bot, AutoplayOptions::kDefaultFrameBudget, options);
    EXPECT_FALSE(result.Complete());
    EXPECT_NE(output.find("no game loop"), std::string::npos) << output;
}

}  // namespace
}  // namespace app
