// The shipped runner played headless by the bot, through the input path only.

#include "Autoplay.hpp"
#include "Runtime.hpp"
#include "engine/data/AssetFiles.hpp"
#include "engine/input/Input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>

namespace app {
namespace {

class AutoplayTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-autoplay-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    enum class Input { Bot, TapOnly, Idle, Record, Replay, PersonTouch, PersonMouse };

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
        autoplay.pushInput = mode != Input::Idle && mode != Input::Replay;
        if (mode == Input::PersonTouch) autoplay.person = engine::PointerDevice::Touch;
        if (mode == Input::PersonMouse) autoplay.person = engine::PointerDevice::Mouse;
        autoplay.steer = mode != Input::TapOnly;
        autoplay.frameBudgetPerLevel = budget;
        std::ostringstream out;
        auto result = Autoplay(runtime, autoplay, out);
        output = out.str();
        return result;
    }
    // What two runs must share: everything a level line says but the wall time, and the
    // world as each level ended.
    static std::vector<std::string> Outcomes(const AutoplayResult& result) {
        std::vector<std::string> out;
        for (const LevelReport& r : result.levels)
            out.push_back(r.name + " " + r.result + " " + std::to_string(r.gameSeconds) + " " +
                          std::to_string(r.spinSpeed) + " " + std::to_string(r.hits) + " " +
                          std::to_string(r.stateDigest));
        return out;
    }
};

TEST_F(AutoplayTest, TheBotWinsEveryShippedLevelAndProgressSurvivesARestart) {
    std::string output;
    const auto first = Play(0, output).levels;
    ASSERT_EQ(first.size(), 8u) << output;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, "Level" + std::to_string(i + 1));
        EXPECT_EQ(first[i].result, "VICTORY") << first[i].name;
    }
    EXPECT_NE(output.find("8 levels played: 8 won, 0 lost"), std::string::npos) << output;

    // The list loops back: after the last level, a new run starts at the first again.
    const auto second = Play(1, output).levels;
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].name, "Level1");
}

// The default seed's run of the shipped levels one after another, as `whirlrun --headless
// --autoplay --count 8 --seed 1` plays them, pinned: the frame each level ended on, the
// spinning speed, the hits and a digest of the world as the level ended. Engine work that should
// not change what happens (a faster mirror, a cache) must leave this table as it is; a change to a
// level, a template or the bot that moves it is expected to, and the failure prints the new rows.
TEST_F(AutoplayTest, TheShippedLevelsPlayAsPinnedWithTheDefaultSeed) {
    struct Pinned {
        const char* name;
        const char* result;
        int frames;  // game time at 60 frames a second
        float spinSpeed;
        int hits;
        uint64_t stateDigest;
    };
    const Pinned pinned[] = {
        {"Level1", "VICTORY", 795, 0.95f, 1, 0x50381e3bbd58e410},
        {"Level2", "VICTORY", 880, 1.45f, 2, 0x27b776a67dd84f7b},
        {"Level3", "VICTORY", 965, 0.70f, 1, 0x40473ab9d62c7653},
        {"Level4", "VICTORY", 1079, 1.15f, 2, 0xf700de40f3305488},
        {"Level5", "VICTORY", 1064, 0.60f, 6, 0x9696f63d0ab02520},
        {"Level6", "VICTORY", 1220, 1.45f, 2, 0x090b73ea75efc5a8},
        {"Level7", "VICTORY", 1483, 1.60f, 4, 0x4d3f8c48f17196c2},
        {"Level8", "VICTORY", 1525, 1.60f, 6, 0xf46d86f7c680ca7f},
    };
    std::string output;
    const auto played = Play(8, output).levels;
    std::ostringstream rows;
    for (const LevelReport& r : played)
        rows << "{\"" << r.name << "\", \"" << r.result << "\", " << std::lround(r.gameSeconds * 60)
             << ", " << r.spinSpeed << "f, " << r.hits << ", 0x" << std::hex << r.stateDigest
             << std::dec << "},\n";
    ASSERT_EQ(played.size(), std::size(pinned)) << output;
    for (size_t i = 0; i < played.size(); ++i) {
        const LevelReport& r = played[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.name, pinned[i].name);
        EXPECT_EQ(r.result, pinned[i].result);
        EXPECT_EQ(std::lround(r.gameSeconds * 60), pinned[i].frames);
        EXPECT_NEAR(r.spinSpeed, pinned[i].spinSpeed, 1e-4f);
        EXPECT_EQ(r.hits, pinned[i].hits);
        EXPECT_EQ(r.stateDigest, pinned[i].stateDigest);
    }
    if (HasFailure()) ADD_FAILURE() << "the run as played, in the table's form:\n" << rows.str();
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameRun) {
    std::string a, b;
    const auto first = Outcomes(Play(2, a));
    std::filesystem::remove_all(dataDir);
    const auto second = Outcomes(Play(2, b));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 2u);
}

// Played through a person's hand, late and jittered, holding before it lets go, with a
// finger and with the mouse: no level stalls (the weapon menu, the start tap and the
// panel all answer the hand), a level lost is played again, and the same seed plays the
// same run. Whether a fight is won is balance, not input: it is not asked here.
TEST_F(AutoplayTest, APersonPlaysEveryShippedLevelTheSameWayTwice) {
    for (const Input hand : {Input::PersonTouch, Input::PersonMouse}) {
        SCOPED_TRACE(hand == Input::PersonTouch ? "finger" : "mouse");
        std::string output, again;
        const AutoplayResult first = Play(8, output, hand);
        EXPECT_TRUE(first.Complete()) << output;
        ASSERT_EQ(first.levels.size(), 8u) << output;
        for (size_t i = 1; i < first.levels.size(); ++i) {
            const LevelReport& before = first.levels[i - 1];
            const int next = before.result == "VICTORY" ? before.number + 1 : before.number;
            EXPECT_EQ(first.levels[i].number, next) << output;
        }
        std::filesystem::remove_all(dataDir);
        EXPECT_EQ(Outcomes(first), Outcomes(Play(8, again, hand)));
        std::filesystem::remove_all(dataDir);
    }
}

// A player who only taps to start (arming the character where a level asks for it) and
// never steers runs into what the track holds and stands still in the fight: some boss
// beats them, and they replay that level. Which boss depends on the frame the run
// started on, so a few seeds are played until one is lost.
TEST_F(AutoplayTest, APlayerWhoNeverSteersLosesToABoss) {
    std::string outputs;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        std::string output;
        RuntimeOptions options;
        options.seed = seed;
        const auto reports = Play(8, output, Input::TapOnly, AutoplayOptions::kDefaultFrameBudget, options).levels;
        std::filesystem::remove_all(dataDir);
        outputs += output;
        ASSERT_FALSE(reports.empty()) << output;
        const auto defeat = std::find_if(reports.begin(), reports.end(), [](const LevelReport& r) { return r.result == "DEFEAT"; });
        if (defeat == reports.end()) continue;
        if (defeat + 1 != reports.end()) {
            EXPECT_EQ((defeat + 1)->name, defeat->name) << "a loss replays the level";
        }
        return;
    }
    ADD_FAILURE() << "no boss beat a player who never steers:\n" << outputs;
}

TEST_F(AutoplayTest, AReplayOfARecordingReproducesTheRun) {
    std::string recorded, replayed;
    const auto original = Outcomes(Play(2, recorded, Input::Record));
    std::filesystem::remove(dataDir / "store.sqlite3");  // the replay starts from the same progress
    std::filesystem::remove(dataDir / "store.sqlite3-wal");
    std::filesystem::remove(dataDir / "store.sqlite3-shm");
    const auto replay = Outcomes(Play(2, replayed, Input::Replay));
    EXPECT_EQ(original, replay);
    ASSERT_EQ(replay.size(), 2u);
}

// A budget that one level fits in but a run of several does not: each level gets it anew.
TEST_F(AutoplayTest, TheFrameBudgetIsPerLevel) {
    std::string output;
    const AutoplayResult result = Play(3, output, Input::Bot, 1800);
    EXPECT_TRUE(result.Complete()) << output;
    EXPECT_EQ(result.levels.size(), 3u) << output;
    EXPECT_EQ(output.find("stopped early"), std::string::npos) << output;
}

TEST_F(AutoplayTest, ARunCutShortSaysSoAndIsNotComplete) {
    std::string output;
    // An idle player never starts the run: 60 frames cannot finish a level.
    const AutoplayResult result = Play(2, output, Input::Idle, 60);
    EXPECT_FALSE(result.Complete());
    EXPECT_TRUE(result.levels.empty());
    EXPECT_NE(output.find("0 levels played"), std::string::npos) << output;
    EXPECT_NE(output.find("stopped early after 0 of 2 levels: level 1 (Level1) did not end within 60 frames"),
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
