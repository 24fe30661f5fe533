// The built executable run as a user runs it: exit codes and the one line that says what
// went wrong. Assets for the error cases are in tests/app/fixtures/assets.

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

// Runs the program through the shell after changing to workingFolder, so relative paths in args
// resolve there and the path of the executable itself must not depend on the current folder. If
// the cd fails, && skips the program and the shell's non-zero code comes back.
Outcome Whirlrun(const std::vector<std::string>& args, const std::filesystem::path& workingFolder) {
    std::string command = "cd " + Quoted(workingFolder.string()) + " && " + Quoted(WHIRLRUN_EXECUTABLE);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    // Reads to the end before pclose, so a program with much output is not cut off or left blocked
    // on a full pipe.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status rather than the exit code, so the code has to be unpacked, and
    // only after a normal exit.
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
