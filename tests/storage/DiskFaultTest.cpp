// Faults of the disk under a store that holds a player's progress, at open and while the game
// writes: a full disk, a read-only mount, files and folders the process may not write, a size
// limit, and a file that is truly damaged. Only the damaged file may be set aside; in every
// other case the progress is read, new values live on in memory, the reason is logged once,
// and the first write after the fault is lifted saves everything that was kept.
//
// Each case runs in a child process: mounts live in a private namespace there, and a fault
// that outlives a failed check cannot leak into the next case.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>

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
constexpr std::string_view kSkip = "SKIP: ";
constexpr int32_t kSavedLevel = 7;
constexpr int32_t kLevelInWal = 9;

fs::path Part(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

// The player's progress, with the latest level optionally still only in the -wal and its
// -shm, as a killed game leaves them.
std::string Seed(const fs::path& file, bool levelInWal) {
    {
        auto store = PersistentStore::Open(file);
        if (!store->SetInt(kLevel, kSavedLevel) || !store->SetFloat("volume", 0.5f) ||
            !store->SetString("name", "ace")) {
            return "seeding failed";
        }
    }
    if (!levelInWal) return "";
    const auto crashed = storetest::RunInChild([&] {
        auto store = PersistentStore::Open(file);
        const bool saved = store->SetInt(kLevel, kLevelInWal);
        store.release();  // never closed, never checkpointed
        return std::string(saved ? "" : "the crashed run could not save");
    });
    return crashed.report;
}

enum class When { AtOpen, AtWrite };
enum class Survives {
    Progress,  // the store keeps the file and its values; writes wait in memory
    SetAside,  // a damaged file goes aside byte for byte; the store starts afresh
};

struct Fault {
    std::string name;
    When when;
    bool needsMount;  // a private 256 KB tmpfs over the data folder
    bool levelInWal;
    std::function<std::string(const fs::path& file)> apply;  // "" or why it cannot be made
    std::function<std::string(const fs::path& file)> lift;
    Survives survives;
    std::string reason;  // what the log must say about it
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << fault.name;
}

std::string Nothing(const fs::path&) {
    return "";
}

fs::path Filler(const fs::path& file) {
    return file.parent_path() / "filler";
}

std::string FillDisk(const fs::path& file) {
    return storetest::FillDisk(Filler(file));
}

std::string FreeDisk(const fs::path& file) {
    std::error_code ec;
    fs::remove(Filler(file), ec);
    return ec ? "cannot remove the filler: " + ec.message() : "";
}

std::string ReadOnlyMount(const fs::path& file) {
    return storetest::RemountReadOnly(file.parent_path(), true);
}

std::string WritableMount(const fs::path& file) {
    return storetest::RemountReadOnly(file.parent_path(), false);
}

// Each path the fault makes unwritable: relative to the file, "" for the file itself and
// "/.." for its folder.
std::function<std::string(const fs::path&)> Unwritable(std::vector<std::string> parts,
                                                       bool writable = false) {
    return [parts, writable](const fs::path& file) {
        for (const std::string& part : parts) {
            const fs::path path = part == "/.." ? file.parent_path() : Part(file, part);
            if (std::string error = storetest::SetWritable(path, writable); !error.empty()) {
                return error;
            }
        }
        return std::string();
    };
}

// A mode change does not reach a descriptor already open; the immutable attribute does.
std::string ImmutableWal(const fs::path& file) {
    if (geteuid() != 0) return "only root may make an open file immutable";
    return Unwritable({"-wal"})(file);
}

std::string ForbidFileGrowth(const fs::path&) {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "cannot set a file size limit";
}

std::string AllowFileGrowth(const fs::path&) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "cannot lift the file size limit";
}

std::string DamageTreePage(const fs::path& file) {
    std::string bytes = storetest::ReadBytes(file);
    if (bytes.size() <= 4096) return "the store is smaller than expected";
    bytes[4096] = static_cast<char>(~bytes[4096]);  // page 2: the entries table's root
    storetest::WriteBytes(file, bytes);
    return "";
}

std::vector<Fault> Faults() {
    const auto progress = Survives::Progress;
    // Without root, "unwritable" is a missing write permission, which SQLite reports in its
    // own words; as root it is the immutable attribute, which the system calls EPERM.
    const std::string denied = geteuid() == 0 ? "Operation not permitted" : "";
    return {
        {"FullDiskAtOpen", When::AtOpen, true, false, FillDisk, FreeDisk, progress,
         "No space left on device"},
        {"FullDiskAtOpenWithLevelInWal", When::AtOpen, true, true, FillDisk, FreeDisk, progress,
         "full"},
        {"ReadOnlyMountAtOpen", When::AtOpen, true, false, ReadOnlyMount, WritableMount,
         progress, "Read-only file system"},
        {"ReadOnlyMountAtOpenWithLevelInWal", When::AtOpen, true, true, ReadOnlyMount,
         WritableMount, progress, "Read-only file system"},
        {"UnwritableFolderAndFile", When::AtOpen, false, false, Unwritable({"", "/.."}),
         Unwritable({"", "/.."}, true), progress, denied},
        {"UnwritableShmBesideLevelInWal", When::AtOpen, false, true, Unwritable({"-shm"}),
         Unwritable({"-shm"}, true), progress, denied},
        {"UnwritableWalHoldingTheLevel", When::AtOpen, false, true, Unwritable({"-wal"}),
         Unwritable({"-wal"}, true), progress, denied},
        {"DamagedFile", When::AtOpen, false, false, DamageTreePage, Nothing, Survives::SetAside,
         "integrity check"},
        {"FullDiskAtWrite", When::AtWrite, true, false, FillDisk, FreeDisk, progress, "full"},
        {"FileSizeLimitAtWrite", When::AtWrite, false, false, ForbidFileGrowth, AllowFileGrowth,
         progress, "File too large"},
        {"WalMadeUnwritableAtWrite", When::AtWrite, false, false, ImmutableWal,
         Unwritable({"-wal"}, true), progress, denied},
    };
}

class DiskFaultTest : public ::testing::TestWithParam<Fault> {
protected:
    storetest::TempFolder folder_;
};

std::string LogLines(const LogCapture& capture, bool errorsOnly = true) {
    std::string lines;
    for (const auto& record : capture.Records()) {
        if (!errorsOnly || record.level == LogLevel::Error) lines += "\n  " + record.message;
    }
    return lines;
}

// Written while the fault lasts. Longer than any slack SQLite keeps in its -wal: a small
// write may land in -wal space a full disk already gave, and rightly succeed.
std::string Name() {
    return "bob" + std::string(32 * 1024, '.');
}

// While the fault lasts: the progress reads back, every write fails visibly yet reads back
// as written, and one error line gives the reason.
void CheckUnderFault(PersistentStore& store, const Fault& fault, const fs::path& file,
                     const LogCapture& capture, ChildChecks& checks) {
    const int32_t saved = fault.levelInWal ? kLevelInWal : kSavedLevel;
    checks.Expect(!store.IsInMemory(), "the store does not read the file");
    checks.Expect(store.GetInt(kLevel, -1) == saved,
                  "the level reads " + std::to_string(store.GetInt(kLevel, -1)));
    checks.Expect(store.GetString("name", "") == "ace", "the name was lost");
    checks.Expect(storetest::MovedAside(file.parent_path()).empty(), "a file was set aside");

    checks.Expect(!store.SetInt(kLevel, saved + 1), "SetInt reported success");
    checks.Expect(!store.SetString("name", Name()), "SetString reported success");
    checks.Expect(!store.DeleteKey("volume"), "DeleteKey reported success");
    checks.Expect(!store.SetInt(kLevel, saved + 2), "a second SetInt reported success");
    checks.Expect(store.GetInt(kLevel, -1) == saved + 2, "the level written is not read back");
    checks.Expect(store.GetString("name", "") == Name(), "the name written is not read back");
    checks.Expect(!store.HasKey("volume"), "the deleted key is still there");
    checks.Expect(store.HasUnsavedChanges(), "no changes are waiting to be saved");

    checks.Expect(capture.Count(LogLevel::Error) == 1,
                  "not exactly one error line:" + LogLines(capture));
    checks.Expect(capture.Contains(LogLevel::Error, file.string()) &&
                      capture.Contains(LogLevel::Error, fault.reason),
                  "no error line names the file and '" + fault.reason + "':" +
                      LogLines(capture));
}

// Once the fault is lifted: the file was never harmed, and the next write saves everything
// that waited in memory.
void CheckAfterFault(std::unique_ptr<PersistentStore>& store, const Fault& fault,
                     const fs::path& file, ChildChecks& checks) {
    const int32_t saved = fault.levelInWal ? kLevelInWal : kSavedLevel;
    checks.Expect(storetest::PassesIntegrityCheck(file), "the file fails its integrity check");
    LogCapture saving;
    checks.Expect(store->SetInt(kLevel, saved + 3),
                  "writing failed after the fault was lifted:" + LogLines(saving, false));
    checks.Expect(!store->HasUnsavedChanges(), "changes still wait after a successful write");

    store.reset();
    LogCapture reopening;
    store = PersistentStore::Open(file);
    checks.Expect(store->GetInt(kLevel, -1) == saved + 3, "the last level did not reach the file");
    checks.Expect(store->GetString("name", "") == Name(), "the kept name did not reach the file");
    checks.Expect(!store->HasKey("volume"), "the kept deletion did not reach the file");
    checks.Expect(reopening.Count(LogLevel::Warning) + reopening.Count(LogLevel::Error) == 0,
                  "reopening complains");
    checks.Expect(storetest::MovedAside(file.parent_path()).empty(), "a file was set aside");
}

// The damaged file goes aside exactly as it was, still failing SQLite's check, and the
// game goes on with defaults on a fresh file.
void CheckSetAside(PersistentStore& store, const fs::path& file, const std::string& damaged,
                   const Fault& fault, const LogCapture& capture, ChildChecks& checks) {
    // The -wal and -shm that judging it made go aside with it, and are of no interest.
    std::vector<fs::path> aside = storetest::MovedAside(file.parent_path());
    std::erase_if(aside, [](const fs::path& p) {
        return p.string().ends_with("-wal") || p.string().ends_with("-shm");
    });
    checks.Expect(aside.size() == 1, "not one file set aside:" + LogLines(capture, false));
    if (aside.size() == 1) {
        checks.Expect(storetest::ReadBytes(aside[0]) == damaged, "the file set aside changed");
        checks.Expect(!storetest::PassesIntegrityCheck(aside[0]), "a sound file was set aside");
    }
    checks.Expect(capture.Contains(LogLevel::Error, fault.reason), "the log gives no reason");
    checks.Expect(store.GetInt(kLevel, -1) == -1, "the fresh store is not empty");
    checks.Expect(store.SetInt(kLevel, 1) && !store.HasUnsavedChanges(),
                  "the fresh store cannot save");
}

std::string RunFault(const Fault& fault, const fs::path& folder) {
    if (fault.needsMount) {
        if (std::string error = storetest::MountPrivateTmpfs(folder, "256k"); !error.empty()) {
            return std::string(kSkip) + error;
        }
    }
    const fs::path file = engine::StoreFileIn(folder);
    if (std::string error = Seed(file, fault.levelInWal); !error.empty()) return error;

    std::unique_ptr<PersistentStore> store;
    if (fault.when == When::AtWrite) store = PersistentStore::Open(file);
    if (std::string error = fault.apply(file); !error.empty()) return std::string(kSkip) + error;
    const std::string bytes = storetest::ReadBytes(file);
    LogCapture capture;
    if (fault.when == When::AtOpen) store = PersistentStore::Open(file);

    ChildChecks checks;
    if (fault.survives == Survives::SetAside) {
        CheckSetAside(*store, file, bytes, fault, capture, checks);
        return checks.Failures();
    }
    CheckUnderFault(*store, fault, file, capture, checks);
    if (std::string error = fault.lift(file); !error.empty()) return error;
    CheckAfterFault(store, fault, file, checks);
    return checks.Failures();
}

TEST_P(DiskFaultTest, KeepsTheProgressAndSavesItOnceTheFaultIsLifted) {
    const Fault& fault = GetParam();
    const auto child = storetest::RunInChild([&] { return RunFault(fault, folder_.Path()); });
    if (child.report.starts_with(kSkip)) GTEST_SKIP() << child.report.substr(kSkip.size());
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
}

// Changes kept in memory are saved by SaveChanges without a new write, and what is still
// unsaved when the store closes is named in the log, never silently dropped.
TEST(UnsavedChanges, SaveChangesRetriesAndClosingSaysWhatIsLost) {
    storetest::TempFolder folder;
    const fs::path file = engine::StoreFileIn(folder.Path());
    const auto child = storetest::RunInChild([&] {
        ChildChecks checks;
        checks.Expect(Seed(file, false).empty(), "seeding failed");
        auto store = PersistentStore::Open(file);
        checks.Expect(ForbidFileGrowth(file).empty(), "no size limit");
        checks.Expect(!store->SetInt(kLevel, 8), "a refused write claimed success");
        checks.Expect(!store->SaveChanges(), "SaveChanges claimed success under the limit");
        checks.Expect(AllowFileGrowth(file).empty(), "the limit stays");
        checks.Expect(store->SaveChanges() && !store->HasUnsavedChanges(),
                      "SaveChanges did not save once the limit was lifted");

        checks.Expect(ForbidFileGrowth(file).empty(), "no size limit");
        checks.Expect(!store->SetString("name", Name()), "a refused write claimed success");
        LogCapture closing;
        store.reset();
        checks.Expect(closing.Contains(LogLevel::Error, "1 change could not be saved") &&
                          closing.Contains(LogLevel::Error, "File too large"),
                      "closing does not say what is lost and why:" + LogLines(closing));
        checks.Expect(AllowFileGrowth(file).empty(), "the limit stays");
        store = PersistentStore::Open(file);
        checks.Expect(store->GetInt(kLevel, -1) == 8, "the level SaveChanges saved is gone");
        checks.Expect(store->GetString("name", "") == "ace", "the file's name changed");
        return checks.Failures();
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
}

// A first run on a full disk has no file to read: the game plays on values in memory and
// the first write after space returns creates the file with all of them.
TEST(UnsavedChanges, AFirstRunOnAFullDiskSavesOnceSpaceReturns) {
    storetest::TempFolder folder;
    const auto child = storetest::RunInChild([&]() -> std::string {
        if (std::string error = storetest::MountPrivateTmpfs(folder.Path(), "256k");
            !error.empty()) {
            return std::string(kSkip) + error;
        }
        const fs::path file = engine::StoreFileIn(folder.Path());
        if (std::string error = FillDisk(file); !error.empty()) return error;
        ChildChecks checks;
        LogCapture capture;
        auto store = PersistentStore::Open(file);
        checks.Expect(!store->SetInt(kLevel, 2) && !store->SetString("name", Name()),
                      "a write claimed success on a full disk");
        checks.Expect(store->GetInt(kLevel, -1) == 2 && store->GetString("name", "") == Name(),
                      "the values written are not read back");
        checks.Expect(capture.Contains(LogLevel::Error, "No space left on device"),
                      "no line gives the reason:" + LogLines(capture));
        checks.Expect(FreeDisk(file).empty(), "the filler stays");
        checks.Expect(store->SetInt(kLevel, 3), "writing failed after space came back");
        store = PersistentStore::Open(file);
        checks.Expect(store->GetInt(kLevel, -1) == 3 && store->GetString("name", "") == Name(),
                      "the values kept in memory did not reach the file");
        return checks.Failures();
    });
    if (child.report.starts_with(kSkip)) GTEST_SKIP() << child.report.substr(kSkip.size());
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.report, "");
}

INSTANTIATE_TEST_SUITE_P(Store, DiskFaultTest, ::testing::ValuesIn(Faults()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
