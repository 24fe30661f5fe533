// The built executable run as a user runs it: exit codes and the one line that says what
// went wrong. Assets for the error cases are in tests/app/fixtures/assets.

#include "engine/storage/PersistentStore.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

const std::filesystem::path kFixtures = WHIRLRUN_APP_FIXTURES;

struct Outcome {
    // Stays -1 when the pipe could not be opened. That also counts as non-zero, so the failure
    // table needs its check of the output text as well as the exit code.
    int exit = -1;
    std::string output;  ///< standard output and error together
};

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and reopens: it's becomes 'it'\''s'. Empty text becomes
// a pair of quotes and still reaches the program as an argument, which the empty --data-dir test
// relies on.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// `environment`: "NAME=value" settings for this run only.
Outcome Whirlrun(const std::vector<std::string>& args, const std::filesystem::path& workingFolder,
                 const std::vector<std::string>& environment = {}) {
    std::string command = "cd " + Quoted(workingFolder.string()) + " && env";
    for (const std::string& e : environment) command += " " + Quoted(e);
    command += " " + Quoted(WHIRLRUN_EXECUTABLE);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class ExecutableTest : public ::testing::Test {
protected:
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                    ("whirlrun-exe-" + std::to_string(std::random_device{}()));
    void SetUp() override { std::filesystem::create_directories(scratch); }
    void TearDown() override { std::filesystem::remove_all(scratch); }
    std::string DataDir() const { return (scratch / "data").string(); }
};

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A machine whose player's store is under scratch: HOME and XDG_DATA_HOME point there, and
// temporary folders go to scratch/tmp, so what a run leaves behind can be seen.
class PlayersMachineTest : public ExecutableTest {
protected:
    std::filesystem::path playersData = scratch / "xdg" / "whirlrun";
    std::filesystem::path temporary = scratch / "tmp";
    std::vector<std::string> Environment() const {
        return {"-u", "WHIRLRUN_DATA_DIR", "HOME=" + (scratch / "home").string(),
                "XDG_DATA_HOME=" + (scratch / "xdg").string(), "TMPDIR=" + temporary.string()};
    }
    void SetUp() override {
        ExecutableTest::SetUp();
        std::filesystem::create_directories(scratch / "home");
        std::filesystem::create_directories(temporary);
        SetProgress(1);
    }
    void SetProgress(int32_t won) {
        engine::PersistentStore::Open(engine::StoreFileIn(playersData))->SetInt(kProgress, won);
    }
    int32_t Progress() const {
        return engine::PersistentStore::Open(engine::StoreFileIn(playersData))->GetInt(kProgress, -100);
    }
    static constexpr const char* kProgress = Mirefold::StateGameController::kAchievedLevelKey;
};

// Bots, replays, screenshots and chosen levels play in a store of their own, which goes at
// exit; only plain play reads and writes the player's.
TEST_F(PlayersMachineTest, RunsThatAreNotAPlayersLeaveTheStoredProgressAsItWas) {
    const std::vector<std::string> cases[] = {
        {"--headless", "--autoplay", "--levels", "1", "--seed", "1"},
        {"--headless", "--autoplay", "--count", "1", "--seed", "1"},
        {"--headless", "--autoplay", "--level", "1", "--seed", "1"},
        {"--headless", "--level", "2", "--frames", "5"},
    };
    for (const std::vector<std::string>& args : cases) {
        const Outcome run = Whirlrun(args, scratch, Environment());
        EXPECT_EQ(run.exit, 0) << args[2] << "\n" << run.output;
        EXPECT_EQ(Occurrences(run.output, "the store is a temporary folder"), 1u) << run.output;
        EXPECT_EQ(Progress(), 1) << args[2] << "\n" << run.output;
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << args[2];
    }
    // The player's own run still finds the progress: it starts at the level after the one won.
    const Outcome play = Whirlrun({"--headless", "--frames", "5"}, scratch, Environment());
    EXPECT_EQ(play.exit, 0) << play.output;
    EXPECT_EQ(play.output.find("temporary folder"), std::string::npos) << play.output;
    EXPECT_NE(play.output.find(playersData.string()), std::string::npos) << play.output;
}

// Given a store, --level still plays in memory: the win of level 1 is not written.
TEST_F(PlayersMachineTest, AChosenLevelWritesNoProgressEvenIntoAGivenStore) {
    SetProgress(4);
    const Outcome run = Whirlrun({"--headless", "--autoplay", "--level", "Level1", "--seed", "1", "--data-dir",
                                  playersData.string()},
                                 scratch, Environment());
    EXPECT_EQ(run.exit, 0) << run.output;
    EXPECT_NE(run.output.find("level 1 Level1       VICTORY"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("is left as it was"), std::string::npos) << run.output;
    EXPECT_EQ(Progress(), 4) << run.output;
}

// The picture is of the chosen level, by number or by name, not of the one progress is at.
TEST_F(ExecutableTest, AScreenshotShowsTheChosenLevel) {
    for (const char* level : {"3", "Level3"}) {
        const std::string out = (scratch / "shot.png").string();
        const Outcome run = Whirlrun({"--headless", "--screenshot", out, "--level", level}, scratch);
        if (run.output.find("no offscreen renderer") != std::string::npos) GTEST_SKIP() << "no offscreen renderer here";
        EXPECT_EQ(run.exit, 0) << run.output;
        EXPECT_NE(run.output.find("the screenshot shows level 3 (Level3)"), std::string::npos) << run.output;
        EXPECT_TRUE(std::filesystem::exists(out)) << run.output;
        std::filesystem::remove(out);
    }
}

struct ReportedRun {
    std::vector<std::string> args;  // "@missing" stands for a path in a folder that does not exist
    bool fails;
    std::string saysOnce;
};

// Each outcome is reported once, with the exit code it deserves and in plain words.
TEST_F(ExecutableTest, EachOutcomeIsSaidOnceWithTheRightExitCode) {
    const std::string missing = (scratch / "no-such-folder" / "run.input").string();
    const ReportedRun cases[] = {
        {{"--headless", "--frames", "3", "--record", "@missing"}, true, "cannot create the file"},
        {{"--headless", "--autoplay", "--count", "1", "--record", "@missing"}, true, "cannot create the file"},
        {{"--headless", "--screenshot", "shot.png", "--record", "@missing"}, true, "cannot create the file"},
        {{"--headless", "--frames", "3", "--replay", "@missing"}, true, "cannot open the file"},
        {{"--headless", "--autoplay", "--replay", "@missing"}, true, "cannot open the file"},
        {{"--headless", "--autoplay", "--level", "1", "--seed", "1"}, false, "1 level played: 1 won, 0 lost"},
        {{"--headless", "--autoplay", "--levels", "1,2", "--seed", "1"}, false, "2 levels played: 2 won, 0 lost"},
        {{"--headless", "--level", "9", "--frames", "3"}, true,
         "--level 9: no such level; the levels are 1 Level1, 2 Level2, 3 Level3, 4 Level4, 5 Level5, 6 Level6, 7 "
         "Level7, 8 Level8"},
        {{"--headless", "--autoplay", "--level", "Level9"}, true, "--level Level9: no such level; the levels are 1 Level1"},
    };
    for (ReportedRun c : cases) {
        for (std::string& a : c.args)
            if (a == "@missing") a = missing;
        c.args.insert(c.args.end(), {"--data-dir", DataDir()});
        const Outcome run = Whirlrun(c.args, scratch);
        if (run.output.find("no offscreen renderer") != std::string::npos) continue;
        EXPECT_EQ(run.exit != 0, c.fails) << c.saysOnce << "\n" << run.output;
        EXPECT_EQ(Occurrences(run.output, c.saysOnce), 1u) << run.output;
    }
}

struct FailingRun {
    std::vector<std::string> args;  // "@data" stands for a fresh data folder, "@fixtures" for the fixture assets
    std::string says;
};

TEST_F(ExecutableTest, FailuresExitNonZeroWithOneClearLine) {
    std::filesystem::create_directories(scratch / "file-parent");
    const std::string plainFile = (scratch / "plain").string();
    // Leaves an empty regular file, so that a row can pass a data folder path that is already
    // taken by something other than a folder.
    std::fclose(std::fopen(plainFile.c_str(), "w"));
    const std::string fixtures = (kFixtures / "assets").string();
    // Broken is run in two ways: under --autoplay the scene's name is expected in the output, and
    // without it the template the scene lacks. Bare does load, but has no game loop, so its
    // autoplay stops after 0 levels.
    const FailingRun cases[] = {
        {{"--headless", "--autoplay", "--count", "1", "--data-dir", "/proc/whirlrun-data"}, "/proc/whirlrun-data"},
        {{"--headless", "--autoplay", "--count", "1", "--data-dir", plainFile}, plainFile},
        {{"--assets", (scratch / "none").string(), "--headless", "--autoplay"}, "not a folder"},
        {{"--assets", fixtures, "--headless", "--autoplay", "--scene", "Bare", "--data-dir", "@data"},
         "stopped early after 0 of 0 levels: the scene has no game loop"},
        {{"--assets", fixtures, "--headless", "--autoplay", "--scene", "Broken", "--data-dir", "@data"},
         "scene Broken did not load"},
        {{"--assets", fixtures, "--headless", "--scene", "Broken", "--data-dir", "@data"}, "templates/Missing"},
        {{"validate", "--assets", fixtures}, "templates/Missing"},
        {{"types", "NoSuchType"}, "no type named 'NoSuchType'"},
    };
    // Taken by value because the placeholder is replaced in the arguments, while the table is
    // const.
    for (FailingRun c : cases) {
        for (std::string& a : c.args)
            if (a == "@data") a = DataDir();
        const Outcome run = Whirlrun(c.args, scratch);
        EXPECT_NE(run.exit, 0) << c.says << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST_F(ExecutableTest, AnEmptyDataDirKeepsTheStoreInTheWorkingFolder) {
    const Outcome run = Whirlrun({"--headless", "--autoplay", "--count", "1", "--data-dir", ""}, scratch);
    EXPECT_EQ(run.exit, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(scratch / "store.sqlite3")) << run.output;
}

TEST_F(ExecutableTest, APlainLaunchLogsItsClockSeedAndAGivenSeedIsKept) {
    const Outcome clock = Whirlrun({"--headless", "--autoplay", "--count", "1", "--data-dir", DataDir()}, scratch);
    EXPECT_EQ(clock.exit, 0) << clock.output;
    EXPECT_NE(clock.output.find("pass --seed"), std::string::npos) << clock.output;
    const Outcome fixed =
        Whirlrun({"--headless", "--autoplay", "--count", "1", "--seed", "3", "--data-dir", DataDir()}, scratch);
    EXPECT_EQ(fixed.exit, 0) << fixed.output;
    // The hint expected from the clock-seeded run must be absent here, which shows that 3 was not
    // treated as a clock seed.
    EXPECT_EQ(fixed.output.find("pass --seed"), std::string::npos) << fixed.output;
}

TEST_F(ExecutableTest, ValidateAndTypesAnswerForAnotherAssetsFolder) {
    // The scene path is relative to the folder given with --assets, not to the working folder.
    // Naming it also narrows the check: the same fixtures validated without a path are expected to
    // fail on templates/Missing.
    const Outcome bare = Whirlrun({"validate", "--assets", (kFixtures / "assets").string(), "scenes/Bare.scene.json"}, scratch);
    EXPECT_EQ(bare.exit, 0) << bare.output;
    const Outcome camera = Whirlrun({"types", "Camera"}, scratch);
    EXPECT_EQ(camera.exit, 0) << camera.output;
    EXPECT_NE(camera.output.find("fieldOfView: float = 60"), std::string::npos) << camera.output;
}

}  // namespace
