// Permissions the system enforces. Tests run as root, for whom file modes mean nothing, so
// each case runs as the unprivileged "nobody" user in a child process, in a folder it may not
// write (a true EACCES). The faults of the disk itself are in DiskFaultTest.

#include <gtest/gtest.h>

#include "StoreTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/PersistentStore.hpp"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PersistentStore;
using storetest::ChildChecks;
namespace fs = std::filesystem;

constexpr std::string_view kLevel = "PLAYER_ACHIEVED_LEVEL";

void Seed(const fs::path& file) {
    auto store = PersistentStore::Open(file);
    ASSERT_TRUE(store->SetInt(kLevel, 7));
    ASSERT_TRUE(store->SetFloat("volume", 0.5f));
    ASSERT_TRUE(store->SetString("name", "ace"));
}

void ExpectSeedValues(PersistentStore& store, ChildChecks& checks) {
    checks.Expect(store.GetInt(kLevel, -1) == 7, "the level is not 7");
    checks.Expect(store.GetFloat("volume", -1.0f) == 0.5f, "the volume is not 0.5");
    checks.Expect(store.GetString("name", "") == "ace", "the name is not ace");
}

// Every kind of write fails, visibly, yet reads back as written for the rest of the run;
// one error line (at open or at the first write) gives the reason.
std::string ExpectWritesKeptInMemory(PersistentStore& store, const LogCapture& capture) {
    ChildChecks checks;
    ExpectSeedValues(store, checks);
    checks.Expect(!store.SetInt(kLevel, 8), "SetInt claimed success");
    checks.Expect(!store.SetFloat("volume", 0.9f), "SetFloat claimed success");
    checks.Expect(!store.SetString("name", "bob"), "SetString claimed success");
    checks.Expect(!store.DeleteKey("name"), "DeleteKey claimed success");
    checks.Expect(store.GetInt(kLevel, -1) == 8 && store.GetFloat("volume", -1.0f) == 0.9f &&
                      !store.HasKey("name"),
                  "the writes do not read back");
    checks.Expect(!store.DeleteAll(), "DeleteAll claimed success");
    checks.Expect(!store.HasKey(kLevel), "the emptied store still has the level");
    checks.Expect(store.HasUnsavedChanges(), "nothing is said to wait");
    checks.Expect(capture.Count(LogLevel::Error) == 1, "not one error line in all");
    checks.Expect(capture.Contains(LogLevel::Error, "Permission denied"), "no reason is given");
    return checks.Failures();
}

void ExpectIntactOnDisk(const fs::path& file) {
    LogCapture capture;
    auto store = PersistentStore::Open(file);
    ChildChecks checks;
    ExpectSeedValues(*store, checks);
    EXPECT_EQ(checks.Failures(), "");
    EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0);
    EXPECT_TRUE(storetest::MovedAside(file.parent_path()).empty());
}

// A folder the process may not write to, as "nobody" when tests run as root.
class ReadOnlyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(folder_.Path(), fs::perms(0755));
        fs::create_directories(data_);
    }
    void Lock(const fs::path& file) {
        fs::permissions(file, fs::perms(0444));
        fs::permissions(data_, fs::perms(0555));
    }
    void TearDown() override { fs::permissions(data_, fs::perms(0755)); }

    storetest::TempFolder folder_;
    fs::path data_ = folder_.Path() / "data";
    fs::path file_ = engine::StoreFileIn(data_);
};

TEST_F(ReadOnlyFolder, KeepsValuesReadableAndWritesInMemory) {
    Seed(file_);
    Lock(file_);
    const auto child = storetest::RunInChild([&] {
        if (!storetest::DropRootPrivileges()) return std::string("could not drop root");
        LogCapture capture;
        auto store = PersistentStore::Open(file_);
        ChildChecks checks;
        checks.Expect(!store->IsInMemory() && store->IsReadOnly(), "not opened read-only");
        checks.Expect(capture.Contains(LogLevel::Error, "cannot be written"),
                      "no line says the file cannot be written");
        return checks.Failures() + ExpectWritesKeptInMemory(*store, capture);
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
    fs::permissions(file_, fs::perms(0644));
    fs::permissions(data_, fs::perms(0755));  // a run without root is bound by it too
    ExpectIntactOnDisk(file_);
}

// With no way to write anything anywhere, the game still runs: on an in-memory store.
TEST_F(ReadOnlyFolder, WhenNothingCanBeWrittenTheStoreRunsInMemory) {
    storetest::WriteBytes(file_, "not a store");
    Lock(file_);
    const auto child = storetest::RunInChild([&] {
        if (!storetest::DropRootPrivileges()) return std::string("could not drop root");
        ChildChecks checks;
        // A damaged file that cannot be moved aside, a file that cannot be created, and
        // a folder that cannot be.
        for (const fs::path& path :
             {file_, data_ / "absent.sqlite3", data_ / "missing" / "store.sqlite3"}) {
            LogCapture capture;
            auto store = PersistentStore::Open(path);
            checks.Expect(store->IsInMemory(), path.string() + " is not in memory");
            checks.Expect(capture.Contains(LogLevel::Error, path.string()),
                          "no error line names " + path.string());
            checks.Expect(capture.Contains(LogLevel::Error, "in memory only"),
                          "no line says the store is in memory");
            checks.Expect(!capture.Contains(LogLevel::Error, "moved it aside"),
                          "a line claims a move that did not happen");
            checks.Expect(!store->SetInt(kLevel, 3), "a write nothing saved claimed success");
            checks.Expect(store->GetInt(kLevel, -1) == 3, "the value is not kept in memory");
        }
        return checks.Failures();
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
    EXPECT_EQ(storetest::ReadBytes(file_), "not a store");
    EXPECT_TRUE(storetest::MovedAside(data_).empty());
}

}  // namespace
