/*
 * Checks how the game picks its data folder: first which path the environment alone leads to, then
 * what becomes of a folder named by a flag or left to that default. The first suite sets three
 * variables in the test process itself, compares DefaultDataDirectory with a fixed path and
 * restores the old values afterwards. The second runs each case in a child: make prepares the disk
 * and environment, ResolveDataDirectory is called, and failed checks travel back as report text
 * that is empty when all held. A last test pins the store file's name inside the folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "StoreTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/DataDirectory.hpp"

namespace {

namespace fs = std::filesystem;

// One row of the environment table. Null removes a variable while "" sets it to an empty value,
// and the same holds for xdgDataHome and home, so a row can tell unset from empty.
struct Environment {
    const char* name;
    const char* dataDir;  // null: unset
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

// gtest prints a failing parameter through this operator; it must stay in the namespace of
// Environment so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Environment& e) {
    return out << e.name;
}

class DataDirectoryTest : public ::testing::TestWithParam<Environment> {
protected:
    // SetUp saves in this order and TearDown restores by the same index, so saved_[i] belongs to
    // kVariables[i].
    static constexpr const char* kVariables[] = {"WHIRLRUN_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* variable : kVariables) {
            // The text is copied because a later setenv may invalidate the pointer getenv gave. An
            // empty optional records "unset", which restoring must not turn into an empty value.
            const char* value = std::getenv(variable);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i)
            Set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // The last argument of setenv makes it replace an existing value; with 0 the old one would
    // stay.
    static void Set(const char* variable, const char* value) {
        if (value) {
            setenv(variable, value, 1);
        } else {
            unsetenv(variable);
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

// All three variables are set or removed for each row, so nothing from the machine's own
// environment can decide the result.
TEST_P(DataDirectoryTest, FollowsTheEnvironmentInOrder) {
    const Environment& e = GetParam();
    Set("WHIRLRUN_DATA_DIR", e.dataDir);
    Set("XDG_DATA_HOME", e.xdgDataHome);
    Set("HOME", e.home);
    EXPECT_EQ(engine::DefaultDataDirectory(), fs::path(e.expected));
}

// The override is expected back unchanged, while the other two sources get a suffix. With
// "rel/xdg" and home "/home/p", the relative value is passed over and the result is
// "/home/p/.local/share/whirlrun".
INSTANTIATE_TEST_SUITE_P(
    Store, DataDirectoryTest,
    ::testing::Values(
        Environment{"OverrideWinsOverAll", "/srv/run", "/xdg", "/home/p", "/srv/run"},
        Environment{"EmptyOverrideCountsAsUnset", "", "/xdg", "/home/p", "/xdg/whirlrun"},
        Environment{"XdgDataHomeNext", nullptr, "/xdg", "/home/p", "/xdg/whirlrun"},
        Environment{"RelativeXdgDataHomeIsIgnored", nullptr, "rel/xdg", "/home/p",
                    "/home/p/.local/share/whirlrun"},
        Environment{"EmptyXdgDataHomeIsIgnored", nullptr, "", "/home/p",
                    "/home/p/.local/share/whirlrun"},
        Environment{"HomeLast", nullptr, nullptr, "/home/p", "/home/p/.local/share/whirlrun"}),
    [](const auto& test) { return std::string(test.param.name); });

// The folder a --data-dir value (or its absence) resolves to, run in a child process so that
// the working folder, the environment and mounts stay the child's own.
struct Requested {
    std::string name;
    // Prepares the scratch folder; returns the --data-dir value (nullopt: no flag) after
    // setting up the environment, or sets `skip`.
    std::function<std::optional<std::string>(const fs::path& scratch, std::string& skip)> make;
    // A function rather than a path, because the scratch folder does not exist yet when the table
    // is built.
    std::function<fs::path(const fs::path& scratch)> expectedFolder;
    // False expects an error line if a flag was given, and a warning with an empty error if not.
    bool usable;
    std::string reason;  // in the error line (explicit) or the warning (default)
};

std::ostream& operator<<(std::ostream& out, const Requested& r) {
    return out << r.name;
}

// Flag("") is a present but empty value, which differs from the empty optional that stands for no
// flag.
std::optional<std::string> Flag(std::string value) {
    return value;
}

std::vector<Requested> RequestedFolders() {
    // The inner lambda copies relative, since it is called long after this outer call has
    // returned.
    const auto inScratch = [](std::string relative) {
        return [relative](const fs::path& scratch) { return scratch / relative; };
    };
    return {
        {"EmptyFlagIsTheWorkingFolder",
         [](const fs::path& scratch, std::string&) {
             fs::current_path(scratch);
             return Flag("");
         },
         [](const fs::path& scratch) { return scratch; }, true, ""},
        {"RelativeFlagIsUnderTheWorkingFolder",
         [](const fs::path& scratch, std::string&) {
             fs::current_path(scratch);
             return Flag("saves/run");
         },
         inScratch("saves/run"), true, ""},
        {"MissingFolderIsCreated",
         [](const fs::path& scratch, std::string&) { return Flag((scratch / "a/b").string()); },
         inScratch("a/b"), true, ""},
        {"AFileIsNoFolder",
         [](const fs::path& scratch, std::string&) {
             storetest::WriteBytes(scratch / "file", "mine");
             return Flag((scratch / "file").string());
         },
         inScratch("file"), false, "is not a folder"},
        {"AFolderUnderAFile",
         [](const fs::path& scratch, std::string&) {
             storetest::WriteBytes(scratch / "file", "mine");
             return Flag((scratch / "file/data").string());
         },
         inScratch("file/data"), false, "cannot create it"},
        {"ProcCannotHoldFiles",
         [](const fs::path&, std::string&) { return Flag("/proc/whirlrun-data"); },
         [](const fs::path&) { return fs::path("/proc/whirlrun-data"); }, false,
         "cannot create it"},
        {"UnwritableFolder",
         [](const fs::path& scratch, std::string& skip) {
             fs::create_directories(scratch / "locked");
             skip = storetest::SetWritable(scratch / "locked", false);
             return Flag((scratch / "locked").string());
         },
         inScratch("locked"), false, "cannot create files in it"},
        {"ReadOnlyMount",
         [](const fs::path& scratch, std::string& skip) {
             fs::create_directories(scratch / "mount");
             // The folder must exist before it can be mounted over, and the remount is tried only
             // if the mount worked, so skip keeps the first reason.
             skip = storetest::MountPrivateTmpfs(scratch / "mount", "64k");
             if (skip.empty()) skip = storetest::RemountReadOnly(scratch / "mount", true);
             return Flag((scratch / "mount").string());
         },
         inScratch("mount"), false, "Read-only file system"},
        {"UnusableDefaultWarnsAndGoesOn",
         [](const fs::path&, std::string&) {
             setenv("WHIRLRUN_DATA_DIR", "/proc/whirlrun-data", 1);
             return std::optional<std::string>();
         },
         [](const fs::path&) { return fs::path("/proc/whirlrun-data"); }, false,
         "nothing will be saved"},
        {"UsableDefault",
         [](const fs::path& scratch, std::string&) {
             // Nothing creates this folder beforehand, so the later is_directory check also shows
             // that an absent default gets created.
             setenv("WHIRLRUN_DATA_DIR", (scratch / "default").c_str(), 1);
             return std::optional<std::string>();
         },
         inScratch("default"), true, ""},
    };
}

class ResolveDataDirectoryTest : public ::testing::TestWithParam<Requested> {};

TEST_P(ResolveDataDirectoryTest, GivesAnAbsoluteFolderOrOneClearLine) {
    const Requested& r = GetParam();
    storetest::TempFolder scratch;
    const auto child = storetest::RunInChild([&] {
        // A skip has to travel as report text, because GTEST_SKIP inside the child would not mark
        // the parent's test.
        std::string skip;
        const std::optional<std::string> flag = r.make(scratch.Path(), skip);
        if (!skip.empty()) return "SKIP: " + skip;
        // Capturing starts after make, so the log checks see what ResolveDataDirectory wrote and
        // not the preparation.
        engine::LogCapture capture;
        const engine::ResolvedDataDirectory resolved = engine::ResolveDataDirectory(flag);
        storetest::ChildChecks checks;
        const fs::path expected = r.expectedFolder(scratch.Path());
        // Paths compare by their elements, not by what is on disk: "/x/" and "/x" would differ,
        // and a relative result would fail.
        checks.Expect(resolved.folder == expected,
                      resolved.folder.string() + " is not " + expected.string());
        checks.Expect(resolved.usable == r.usable, "usable is not as expected");
        if (r.usable) {
            checks.Expect(fs::is_directory(expected), "the folder does not exist");
            // If usability is tried out by creating a file, that file must be gone again.
            checks.Expect(fs::is_empty(expected), "the folder was left with a file in it");
            checks.Expect(resolved.error.empty() && capture.Records().empty(), "a complaint");
        } else if (flag) {
            checks.Expect(resolved.error.find(expected.string()) != std::string::npos &&
                              resolved.error.find(r.reason) != std::string::npos &&
                              resolved.error.find('\n') == std::string::npos,
                          "the error line is '" + resolved.error + "'");
        } else {
            checks.Expect(resolved.error.empty(), "an unusable default is an error");
            checks.Expect(capture.Contains(engine::LogLevel::Warning, expected.string()) &&
                              capture.Contains(engine::LogLevel::Warning, r.reason),
                          "no warning names the folder");
        }
        return checks.Failures();
    });
    if (child.report.starts_with("SKIP: ")) GTEST_SKIP() << child.report.substr(6);
    // A child that crashed could leave an empty report, so the exit is checked as well as the
    // text.
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
}

INSTANTIATE_TEST_SUITE_P(Store, ResolveDataDirectoryTest, ::testing::ValuesIn(RequestedFolders()),
                         [](const auto& test) { return test.param.name; });

TEST(StoreFile, LivesInsideTheDataDirectory) {
    EXPECT_EQ(engine::StoreFileIn("/data/whirlrun"), fs::path("/data/whirlrun/store.sqlite3"));
}

}  // namespace
