/*
 * Exercises PersistentStore through its public calls: values of three types must read back
 * exactly, absent or unreadable entries must give the caller's default, and a refused write must
 * leave the old value. One parameterised suite puts a file store and an in-memory store through
 * the same tests. A second suite reopens one file, shares it between stores and processes, and
 * edits it with plain SQLite, to check what has to outlive a single store object. Where a test
 * judges log lines, its LogCapture is created after the preparation, so that earlier messages do
 * not count.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "StoreTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/PersistentStore.hpp"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PersistentStore;
using storetest::TempFolder;
namespace fs = std::filesystem;

constexpr std::string_view kLevel = "PLAYER_ACHIEVED_LEVEL";

// Every behaviour of the interface holds for a file store and an in-memory one alike.
class StoreContract : public ::testing::TestWithParam<bool> {
protected:
    // True selects the file store and false the in-memory one.
    void SetUp() override {
        store_ = GetParam() ? PersistentStore::Open(engine::StoreFileIn(folder_.Path()))
                            : PersistentStore::OpenInMemory();
        // Open can fall back to memory when it cannot use a path, as the StorePath test below
        // shows. Without this check the File half could pass without touching a file.
        ASSERT_EQ(store_->IsInMemory(), !GetParam());
    }

    // Members are destroyed in reverse order, so the store closes before its folder goes. Keep
    // folder_ declared first.
    TempFolder folder_;
    std::unique_ptr<PersistentStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreContract, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "File" : "Memory"; });

TEST_P(StoreContract, IntsRoundTripAcrossTheirRange) {
    for (int32_t value :
         {0, -1, 1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        ASSERT_TRUE(store_->SetInt(kLevel, value));
        // The default -7 is none of the values written, so an entry that was lost cannot pass as a
        // match.
        EXPECT_EQ(store_->GetInt(kLevel, -7), value);
    }
}

TEST_P(StoreContract, FloatsRoundTripBitForBit) {
    for (float value :
         {0.0f, -0.0f, 0.5f, 1.0f, 0.1f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(),
          std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}) {
        ASSERT_TRUE(store_->SetFloat("AudioPreference__BGM_VOLUME", value));
        const float read = store_->GetFloat("AudioPreference__BGM_VOLUME", 99.0f);
        EXPECT_EQ(read, value);
        // -0.0f equals 0.0f in a comparison, so a lost sign would show only here.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
    }
}

TEST_P(StoreContract, StringsRoundTripByteForByte) {
    // The length is given because a plain C string would end at the zero byte and leave just "a".
    const std::string withNul("a\0b", 3);
    for (const std::string& value :
         {std::string(), std::string("hello"), std::string("Grüße, 漢字, 🎮"), withNul,
          std::string("'; DROP TABLE entries; --"), std::string(100000, 'x')}) {
        ASSERT_TRUE(store_->SetString("name", value));
        EXPECT_EQ(store_->GetString("name", "default"), value);
    }
}

TEST_P(StoreContract, AbsentKeysReadTheirDefaultsQuietly) {
    LogCapture capture;
    EXPECT_EQ(store_->GetInt(kLevel, -1), -1);
    EXPECT_EQ(store_->GetFloat("AudioPreference__BGM_VOLUME", 0.8f), 0.8f);
    EXPECT_EQ(store_->GetString("name", "player"), "player");
    EXPECT_FALSE(store_->HasKey(kLevel));
    // Absence is normal on a first run, so it must log nothing, unlike the type mismatch tested
    // further down.
    EXPECT_TRUE(capture.Records().empty());
}

TEST_P(StoreContract, AWriteReplacesValueAndType) {
    ASSERT_TRUE(store_->SetInt("AudioPreference__BGM_ON", 1));
    ASSERT_TRUE(store_->SetInt("AudioPreference__BGM_ON", 0));
    EXPECT_EQ(store_->GetInt("AudioPreference__BGM_ON", 1), 0);
    // The same key now holds a string, so a write has to replace the stored type along with the
    // value.
    ASSERT_TRUE(store_->SetString("AudioPreference__BGM_ON", "on"));
    EXPECT_EQ(store_->GetString("AudioPreference__BGM_ON", ""), "on");
}

enum class Kind { Int, Float, String };

// The result serves the trace and also the check of the warning text, so these words must match
// the ones the store logs, as in "not int".
const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
    }
    // Reached only by a value outside the enumerators. Leaving default out of the switch lets
    // compilers point at a kind added later.
    return "?";
}

// Three stored kinds read as the two others give six pairs. They share the key "entry", so each
// round also overwrites what the last one left.
TEST_P(StoreContract, AnEntryReadAsAnotherTypeGivesTheDefaultAndAWarning) {
    for (Kind stored : {Kind::Int, Kind::Float, Kind::String}) {
        for (Kind read : {Kind::Int, Kind::Float, Kind::String}) {
            if (read == stored) continue;
            SCOPED_TRACE(std::string(Name(stored)) + " read as " + Name(read));
            switch (stored) {
                case Kind::Int:
                    ASSERT_TRUE(store_->SetInt("entry", 1));
                    break;
                case Kind::Float:
                    ASSERT_TRUE(store_->SetFloat("entry", 1.0f));
                    break;
                case Kind::String:
                    ASSERT_TRUE(store_->SetString("entry", "1"));
                    break;
            }
            LogCapture capture;
            switch (read) {
                case Kind::Int:
                    EXPECT_EQ(store_->GetInt("entry", -5), -5);
                    break;
                case Kind::Float:
                    EXPECT_EQ(store_->GetFloat("entry", -5.0f), -5.0f);
                    break;
                case Kind::String:
                    EXPECT_EQ(store_->GetString("entry", "no"), "no");
                    break;
            }
            // One read must give exactly one warning, and it must name the key in quotes.
            EXPECT_EQ(capture.Count(LogLevel::Warning, "\"entry\""), 1);
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, std::string("not ") + Name(read)));
            // A mismatched read must not remove the entry; its value is still there for a caller
            // asking for the right type.
            EXPECT_TRUE(store_->HasKey("entry"));
        }
    }
}

// Each key stores its own index, so two keys that were confused would show as a wrong number. If
// "nul\0key" (8) were cut at its zero byte, it would share an entry with "nul" (9) and read back
// 9.
TEST_P(StoreContract, KeysAreDataNeverSql) {
    const std::vector<std::string> keys = {"plain",
                                           "it's",
                                           "\"quoted\"",
                                           "'; DROP TABLE entries; --",
                                           "key' OR '1'='1",
                                           "Größe 漢字 🎮",
                                           "",
                                           " spaced ",
                                           std::string("nul\0key", 7),
                                           "nul",
                                           "line\nbreak",
                                           "%_*?",
                                           "PLAYER_ACHIEVED_LEVEL"};
    // All keys are written before the first is read; reading inside this loop would miss a later
    // key overwriting an earlier one.
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(store_->SetInt(keys[i], static_cast<int32_t>(i)));
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int32_t>(i)) << i;
    }
    ASSERT_TRUE(store_->DeleteKey("'; DROP TABLE entries; --"));
    EXPECT_FALSE(store_->HasKey("'; DROP TABLE entries; --"));
    for (size_t i = 0; i < keys.size(); ++i) {
        // Index 3 is the key just deleted. The rest must survive, which also shows that the table
        // was not dropped.
        if (i != 3) {
            EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int32_t>(i)) << i;
        }
    }
}

TEST_P(StoreContract, DeleteKeyRemovesOneEntryOnly) {
    ASSERT_TRUE(store_->SetInt(kLevel, 3));
    ASSERT_TRUE(store_->SetFloat("volume", 0.5f));
    EXPECT_TRUE(store_->HasKey(kLevel));
    EXPECT_TRUE(store_->DeleteKey(kLevel));
    EXPECT_FALSE(store_->HasKey(kLevel));
    EXPECT_EQ(store_->GetInt(kLevel, -1), -1);
    EXPECT_EQ(store_->GetFloat("volume", 0.0f), 0.5f);
    EXPECT_TRUE(store_->DeleteKey(kLevel)) << "deleting an absent key is not a failure";
}

TEST_P(StoreContract, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    ASSERT_TRUE(store_->SetInt(kLevel, 3));
    ASSERT_TRUE(store_->SetString("name", "ace"));
    EXPECT_TRUE(store_->DeleteAll());
    EXPECT_FALSE(store_->HasKey(kLevel));
    EXPECT_FALSE(store_->HasKey("name"));
    ASSERT_TRUE(store_->SetInt(kLevel, 4));
    EXPECT_EQ(store_->GetInt(kLevel, -1), 4);
}

// The old 0.25 is read back after each refusal, with 1.0 as the default, so both an overwritten
// and an erased entry would be noticed.
TEST_P(StoreContract, NonFiniteFloatsAreRefusedAndTheOldValueStays) {
    ASSERT_TRUE(store_->SetFloat("volume", 0.25f));
    for (float value :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        LogCapture capture;
        EXPECT_FALSE(store_->SetFloat("volume", value));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"volume\""));
        EXPECT_EQ(store_->GetFloat("volume", 1.0f), 0.25f);
    }
}

class FileStore : public ::testing::Test {
protected:
    std::unique_ptr<PersistentStore> Open() { return PersistentStore::Open(file_); }

    TempFolder folder_;
    // The initialiser uses folder_, which must therefore be declared above. The two inner folders
    // are not created here, so the first Open has to make them.
    fs::path file_ = engine::StoreFileIn(folder_.Path() / "nested" / "data");
};

TEST_F(FileStore, OpensInMissingFoldersAndNamesItsFile) {
    LogCapture capture;
    auto store = Open();
    EXPECT_EQ(store->FilePath(), file_);
    EXPECT_EQ(file_.filename(), "store.sqlite3");
    EXPECT_TRUE(fs::is_regular_file(file_));
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_FALSE(store->IsReadOnly());
    EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0);
}

// The inner block destroys the first store before the second opens, so the values read below can
// come only from the file.
TEST_F(FileStore, EntriesSurviveReopening) {
    {
        auto store = Open();
        ASSERT_TRUE(store->SetInt(kLevel, 12));
        ASSERT_TRUE(store->SetInt("AudioPreference__BGM_ON", 0));
        ASSERT_TRUE(store->SetFloat("AudioPreference__SFX_VOLUME", 0.35f));
        ASSERT_TRUE(store->SetString("name", "Grüße 🎮"));
        ASSERT_TRUE(store->SetInt("deleted", 1));
        ASSERT_TRUE(store->DeleteKey("deleted"));
    }
    LogCapture capture;
    auto store = Open();
    EXPECT_EQ(store->GetInt(kLevel, -1), 12);
    EXPECT_EQ(store->GetInt("AudioPreference__BGM_ON", 1), 0);
    EXPECT_EQ(store->GetFloat("AudioPreference__SFX_VOLUME", 1.0f), 0.35f);
    EXPECT_EQ(store->GetString("name", ""), "Grüße 🎮");
    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0);
}

// Each read must start a fresh read of the file: a statement left open would pin the
// snapshot it began with and miss the other store's later writes.
TEST_F(FileStore, TwoStoresOnOneFileSeeEachOthersWritesAtOnce) {
    auto first = Open();
    auto second = Open();
    // Both directions are tried in each round: for value 1, first writes 1 and second reads it,
    // then second writes 101 and first reads that.
    for (int32_t value = 0; value < 5; ++value) {
        ASSERT_TRUE(first->SetInt(kLevel, value));
        EXPECT_EQ(second->GetInt(kLevel, -1), value);
        ASSERT_TRUE(second->SetInt(kLevel, value + 100));
        EXPECT_EQ(first->GetInt(kLevel, -1), value + 100);
    }
    ASSERT_TRUE(second->DeleteKey(kLevel));
    EXPECT_FALSE(first->HasKey(kLevel));
    ASSERT_TRUE(first->SetString("name", "ace"));
    ASSERT_TRUE(second->DeleteAll());
    EXPECT_EQ(first->GetString("name", "none"), "none");
}

TEST_F(FileStore, TwoProcessesWritingAtOnceLoseNothing) {
    // The unnamed store is closed at the end of this statement, so no open SQLite connection is
    // carried into the child processes.
    Open();  // creates the file, so the writers only race on entries
    constexpr int kWrites = 60;
    // The returned function holds its own copy of prefix, because the parameter is gone once
    // writer returns.
    auto writer = [&](std::string prefix) {
        return [this, prefix](int) {
            // Opened inside the child, since a SQLite connection must not be shared across a fork.
            auto store = Open();
            storetest::ChildChecks checks;
            for (int i = 0; i < kWrites; ++i) {
                const std::string key = prefix + std::to_string(i);
                checks.Expect(store->SetInt(key, i), "write " + key + " failed");
                // Both writers fight over this one key, while their prefixed keys never meet.
                checks.Expect(store->SetString("last", key), "shared write failed");
            }
            return checks.Failures();
        };
    };
    // Both children are started before either is waited for; otherwise they would run one after
    // the other and never compete.
    storetest::ChildProcess first(writer("a"));
    storetest::ChildProcess second(writer("b"));
    const storetest::ChildResult a = first.Wait();
    const storetest::ChildResult b = second.Wait();
    EXPECT_TRUE(a.exitedNormally && a.report.empty()) << a.report;
    EXPECT_TRUE(b.exitedNormally && b.report.empty()) << b.report;

    LogCapture capture;
    auto store = Open();
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(store->GetInt("a" + std::to_string(i), -1), i);
        EXPECT_EQ(store->GetInt("b" + std::to_string(i), -1), i);
    }
    const std::string last = store->GetString("last", "");
    // Each writer ends with number 59, so whichever finished last must have left its own final
    // value. An earlier number would mean a stale write had won.
    EXPECT_TRUE(last == "a59" || last == "b59") << last;
    EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0);
}

TEST_F(FileStore, EntriesAToolWroteOutOfRangeReadAsDefaults) {
    // Creates the file and its entries table, which the plain SQLite connection below inserts
    // into.
    Open();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits, and 1e300 is far above the
    // largest float, about 3.4e38. Both carry the right type name, so only a range check can turn
    // them down.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO entries VALUES ('big', 'int', 4294967296);"
                           "INSERT INTO entries VALUES ('huge', 'float', 1e300);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = Open();
    LogCapture capture;
    EXPECT_EQ(store->GetInt("big", -1), -1);
    EXPECT_EQ(store->GetFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "cannot read"), 2);
}

TEST(StorePath, APathNamingNoFileGivesAnInMemoryStoreAndTouchesNothing) {
    TempFolder folder;
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // store opens.
    std::ofstream(folder.Path() / "keep.txt") << "mine";
    // An empty path and one ending in "." both lack a file name, but the second leads to a real
    // folder whose contents must stay as they are.
    for (const fs::path& path : {fs::path(), folder.Path() / "."}) {
        LogCapture capture;
        auto store = PersistentStore::Open(path);
        EXPECT_TRUE(store->IsInMemory());
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "in memory only"));
        // The fallback store still accepts writes, so the game can go on for this run.
        EXPECT_TRUE(store->SetInt(kLevel, 1));
        EXPECT_EQ(store->GetInt(kLevel, -1), 1);
    }
    EXPECT_EQ(storetest::ReadBytes(folder.Path() / "keep.txt"), "mine");
    EXPECT_TRUE(storetest::MovedAside(folder.Path()).empty());
}

}  // namespace
