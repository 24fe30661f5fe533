// Writes the system refuses. Tests run as root, for whom file modes mean nothing, so each
// case makes the refusal real in a child process: a file size limit (the kernel fails the
// write with EFBIG, as a full disk fails it with ENOSPC), a tiny tmpfs filled to the brim in
// a private mount namespace (a true ENOSPC), and the unprivileged "nobody" user in a folder
// it may not write (a true EACCES).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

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

// Every kind of write fails with an error line naming what it was about; the old values
// stay readable.
std::string ExpectWritesRefused(PersistentStore& store) {
    ChildChecks checks;
    ExpectSeedValues(store, checks);
    LogCapture capture;
    checks.Expect(!store.SetInt(kLevel, 8), "SetInt claimed success");
    checks.Expect(capture.Contains(LogLevel::Error, "\"PLAYER_ACHIEVED_LEVEL\""),
                  "no error line names the key");
    checks.Expect(!store.SetFloat("volume", 0.9f), "SetFloat claimed success");
    checks.Expect(!store.SetString("name", "bob"), "SetString claimed success");
    checks.Expect(!store.DeleteKey("name"), "DeleteKey claimed success");
    checks.Expect(!store.DeleteAll(), "DeleteAll claimed success");
    checks.Expect(capture.Count(LogLevel::Error) == 5, "not one error line per failed write");
    ExpectSeedValues(store, checks);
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

TEST(WriteFailure, AFileSizeLimitFailsWritesAndKeepsOldValues) {
    storetest::TempFolder folder;
    const fs::path file = engine::StoreFileIn(folder.Path());
    Seed(file);
    const auto child = storetest::RunInChild([&] {
        auto store = PersistentStore::Open(file);
        signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;  // no file may grow by a single byte
        setrlimit(RLIMIT_FSIZE, &limit);
        return ExpectWritesRefused(*store);
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
    ExpectIntactOnDisk(file);
}

// Fills the file system until it refuses another byte.
bool FillDisk(const fs::path& filler) {
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string chunk(4096, 'x');
    for (size_t size = chunk.size(); size > 0; size /= 2) {
        while (write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
}

TEST(WriteFailure, AFullDiskFailsWritesAndTheStoreRecoversWhenSpaceReturns) {
    storetest::TempFolder folder;
    const auto child = storetest::RunInChild([&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "size=256k") != 0) {
            return "SKIP";
        }
        const fs::path file = engine::StoreFileIn(folder.Path());
        Seed(file);
        auto store = PersistentStore::Open(file);
        if (!FillDisk(folder.Path() / "filler")) return "could not fill the disk";
        std::string failures = ExpectWritesRefused(*store);

        fs::remove(folder.Path() / "filler");
        ChildChecks checks;
        checks.Expect(store->SetInt(kLevel, 8), "writing failed after space came back");
        store = PersistentStore::Open(file);
        checks.Expect(store->GetInt(kLevel, -1) == 8, "the level written later was lost");
        checks.Expect(storetest::MovedAside(folder.Path()).empty(), "a file was moved aside");
        return failures + checks.Failures();
    });
    if (child.report == "SKIP") GTEST_SKIP() << "no permission to mount a tmpfs here";
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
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

TEST_F(ReadOnlyFolder, KeepsValuesReadableAndRefusesWrites) {
    Seed(file_);
    Lock(file_);
    const auto child = storetest::RunInChild([&] {
        if (!storetest::DropRootPrivileges()) return std::string("could not drop root");
        LogCapture capture;
        auto store = PersistentStore::Open(file_);
        ChildChecks checks;
        checks.Expect(!store->IsInMemory() && store->IsReadOnly(), "not opened read-only");
        checks.Expect(capture.Contains(LogLevel::Warning, "read-only"), "no read-only warning");
        return checks.Failures() + ExpectWritesRefused(*store);
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
    fs::permissions(file_, fs::perms(0644));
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
            checks.Expect(store->SetInt(kLevel, 3) && store->GetInt(kLevel, -1) == 3,
                          "the in-memory store does not work");
        }
        return checks.Failures();
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
    EXPECT_EQ(storetest::ReadBytes(file_), "not a store");
    EXPECT_TRUE(storetest::MovedAside(data_).empty());
}

}  // namespace
