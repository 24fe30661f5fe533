// Files a player's device may really hold in the store's place: damaged, foreign, from a
// newer build, or beside leftovers of some other database. Opening never crashes, never
// deletes a byte, and keeps the store's values whenever the store's own file is sound.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "StoreTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/PersistentStore.hpp"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PersistentStore;
namespace fs = std::filesystem;

constexpr std::string_view kLevel = "PLAYER_ACHIEVED_LEVEL";

fs::path Part(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store with the level at 7 and enough entries to span many pages.
void MakeStore(const fs::path& file) {
    auto store = PersistentStore::Open(file);
    ASSERT_TRUE(store->SetInt(kLevel, 7));
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(store->SetString("filler" + std::to_string(i), std::string(300, 'f')));
    }
}

void FlipByte(const fs::path& file, size_t offset) {
    std::string bytes = storetest::ReadBytes(file);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(~bytes[offset]);
    storetest::WriteBytes(file, bytes);
}

// The -wal of another database, whole and well-formed, taken before any checkpoint.
std::string ForeignWal(const fs::path& folder) {
    const fs::path other = folder / "other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                 "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                 "  INSERT INTO scores SELECT i, printf('player %d', i) FROM n;",
                 nullptr, nullptr, nullptr);
    std::string wal = storetest::ReadBytes(Part(other, "-wal"));
    sqlite3_close(db);
    EXPECT_GT(wal.size(), 4096u);
    return wal;
}

// A hot rollback journal of another database: its cache spilled mid-transaction, so the
// journal on disk has a synced header and page records that SQLite would replay.
std::string ForeignHotJournal(const fs::path& folder) {
    const fs::path other = folder / "journaled.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 10;"
                 "CREATE TABLE blobs (id INTEGER PRIMARY KEY, data BLOB);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)"
                 "  INSERT INTO blobs SELECT i, randomblob(1000) FROM n;"
                 "BEGIN; UPDATE blobs SET data = randomblob(1000);",
                 nullptr, nullptr, nullptr);
    std::string journal = storetest::ReadBytes(Part(other, "-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    EXPECT_EQ(journal.substr(0, 8), magic) << "the journal must look hot to SQLite";
    return journal;
}

// The store as a crash leaves it: a later value acknowledged, still only in the -wal.
void LeaveWalBehind(const fs::path& file, int32_t level) {
    MakeStore(file);
    storetest::RunInChild([&] {
        auto store = PersistentStore::Open(file);
        const bool saved = store->SetInt(kLevel, level);
        store.release();  // never closed, so never checkpointed: the value lives in the -wal
        return std::string(saved ? "" : "save failed");
    });
    EXPECT_GT(fs::file_size(Part(file, "-wal")), 0u);
}

enum class Outcome {
    Quiet,       // opens with no warning and nothing moved
    MovedAside,  // the file goes aside with an error line, the game starts with defaults
    Kept,        // a stray sibling goes aside with a warning, the store's values stay
};

struct BadFile {
    std::string name;
    std::function<void(const fs::path& file)> make;
    Outcome outcome;
    std::string logText;                  // the reason, as the log line gives it
    std::vector<std::string> partsAside;  // suffixes found under the aside name ("" = file)
    int32_t level = -1;                   // the level read after opening
};

std::ostream& operator<<(std::ostream& out, const BadFile& bad) {
    return out << bad.name;
}

std::vector<BadFile> BadFiles() {
    return {
        {"ZeroByteFile",
         [](const fs::path& f) { storetest::WriteBytes(f, ""); },
         Outcome::Quiet,
         "",
         {}},
        {"AllZeroBytes",
         [](const fs::path& f) { storetest::WriteBytes(f, std::string(16384, '\0')); },
         Outcome::MovedAside,
         "file is not a database",
         {""}},
        {"TextFile",
         [](const fs::path& f) { storetest::WriteBytes(f, "level = 7\n"); },
         Outcome::MovedAside,
         "file is not a database",
         {""}},
        {"TruncatedToHalf",
         [](const fs::path& f) {
             MakeStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         Outcome::MovedAside,
         "malformed",
         {""}},
        {"CutInsideTheHeader",
         [](const fs::path& f) {
             MakeStore(f);
             fs::resize_file(f, 50);
         },
         Outcome::MovedAside,
         "malformed",
         {""}},
        {"FlippedHeaderByte",
         [](const fs::path& f) {
             MakeStore(f);
             FlipByte(f, 0);
         },
         Outcome::MovedAside,
         "file is not a database",
         {""}},
        {"FlippedTreePageType",
         [](const fs::path& f) {
             MakeStore(f);
             FlipByte(f, 4096);  // the first byte of page 2, the entries table's root
         },
         Outcome::MovedAside,
         "integrity check: *** in database main ***;Page 2",
         {""}},
        {"NewerSchemaVersion",
         [](const fs::path& f) {
             MakeStore(f);
             Exec(f, "PRAGMA user_version = 2");
         },
         Outcome::MovedAside,
         "newer version of the game (schema 2",
         {""}},
        {"OtherProgramsDatabase",
         [](const fs::path& f) { Exec(f, "CREATE TABLE scores (id INTEGER, name TEXT)"); },
         Outcome::MovedAside,
         "an SQLite database of something else",
         {""}},
        {"OtherApplicationId",
         [](const fs::path& f) {
             Exec(f,
                  "PRAGMA application_id = 42; PRAGMA user_version = 1;"
                  "CREATE TABLE entries (key TEXT PRIMARY KEY, type TEXT, value)");
         },
         Outcome::MovedAside,
         "another program (application id 0x2a)",
         {""}},
        {"FolderInItsPlace",
         [](const fs::path& f) {
             fs::create_directories(f);
             storetest::WriteBytes(f / "inside.txt", "kept");
         },
         Outcome::MovedAside,
         "a folder stands where the store file belongs",
         {""}},
        {"StrayJournalBesideDamagedFile",
         [](const fs::path& f) {
             storetest::WriteBytes(f, std::string(8192, '\0'));
             storetest::WriteBytes(Part(f, "-journal"), ForeignHotJournal(f.parent_path()));
         },
         Outcome::MovedAside,
         "file is not a database",
         {"", "-journal"}},
        {"ForeignJournalBesideSoundStore",
         [](const fs::path& f) {
             MakeStore(f);
             storetest::WriteBytes(Part(f, "-journal"), ForeignHotJournal(f.parent_path()));
         },
         Outcome::Kept,
         "rollback journal beside it that cannot be its own",
         {"-journal"},
         7},
        {"ForeignWalBesideSoundStore",
         [](const fs::path& f) {
             MakeStore(f);
             storetest::WriteBytes(Part(f, "-wal"), ForeignWal(f.parent_path()));
         },
         Outcome::Kept,
         "unusable with its write-ahead log",
         {"-wal"},
         7},
        {"GarbageWalBesideSoundStore",
         [](const fs::path& f) {
             MakeStore(f);
             std::mt19937 random(7);
             std::string noise(20000, '\0');
             for (char& c : noise) c = static_cast<char>(random());
             storetest::WriteBytes(Part(f, "-wal"), noise);
         },
         Outcome::Quiet,
         "",
         {},
         7},
        {"OwnWalLeftByACrash",
         [](const fs::path& f) { LeaveWalBehind(f, 9); },
         Outcome::Quiet,
         "",
         {},
         9},
    };
}

// What a part held before opening: its bytes, or for a folder the bytes of its one file.
std::string Contents(const fs::path& part) {
    return fs::is_directory(part) ? storetest::ReadBytes(part / "inside.txt")
                                  : storetest::ReadBytes(part);
}

// The one name everything moved aside went under.
std::set<fs::path> AsideBases(const fs::path& folder) {
    std::set<fs::path> bases;
    for (const fs::path& moved : storetest::MovedAside(folder)) {
        std::string name = moved.string();
        for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
            if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
        }
        bases.insert(name);
    }
    return bases;
}

class BadFileTest : public ::testing::TestWithParam<BadFile> {
protected:
    storetest::TempFolder folder_;
    fs::path file_ = engine::StoreFileIn(folder_.Path());
};

TEST_P(BadFileTest, OpensWithoutLosingABit) {
    const BadFile& bad = GetParam();
    bad.make(file_);
    std::map<std::string, std::string> before;
    for (const std::string& suffix : bad.partsAside) before[suffix] = Contents(Part(file_, suffix));

    LogCapture capture;
    auto store = PersistentStore::Open(file_);
    ASSERT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt(kLevel, -1), bad.level);

    const int warnings = capture.Count(LogLevel::Warning);
    const int errors = capture.Count(LogLevel::Error);
    switch (bad.outcome) {
        case Outcome::Quiet:
            EXPECT_EQ(warnings + errors, 0);
            break;
        case Outcome::MovedAside:
            EXPECT_EQ(capture.Count(LogLevel::Error, file_.string()), 1);
            EXPECT_TRUE(capture.Contains(LogLevel::Error, bad.logText));
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "starting with defaults"));
            break;
        case Outcome::Kept:
            EXPECT_EQ(errors, 0);
            EXPECT_EQ(capture.Count(LogLevel::Warning, file_.string()), 1);
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, bad.logText));
            break;
    }
    const std::set<fs::path> bases = AsideBases(folder_.Path());
    if (bad.partsAside.empty()) {
        EXPECT_TRUE(bases.empty());
    } else {
        ASSERT_EQ(bases.size(), 1u) << "the parts moved aside stay together";
        for (const std::string& suffix : bad.partsAside) {
            EXPECT_EQ(Contents(Part(*bases.begin(), suffix)), before[suffix]) << "part " << suffix;
        }
    }
    for (const auto& record : capture.Records()) {
        if (record.level != LogLevel::Info) std::cout << record.message << "\n";
    }

    // Whatever happened, the store now works and keeps what it is given.
    ASSERT_TRUE(store->SetInt(kLevel, 21));
    store.reset();
    LogCapture reopening;
    store = PersistentStore::Open(file_);
    EXPECT_EQ(store->GetInt(kLevel, -1), 21);
    EXPECT_EQ(reopening.Count(LogLevel::Warning) + reopening.Count(LogLevel::Error), 0);
    EXPECT_EQ(AsideBases(folder_.Path()), bases);
}

INSTANTIATE_TEST_SUITE_P(Store, BadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
