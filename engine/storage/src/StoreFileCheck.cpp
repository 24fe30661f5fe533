#include "StoreFileCheck.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>

#include "StoreDatabase.hpp"

namespace engine::storage {
namespace {

// Long enough to wait out another process's write or checkpoint, short enough that a stuck
// peer shows up as a failed write rather than a frozen game.
constexpr std::chrono::milliseconds kBusyTimeout{2000};

// quick_check lists every problem it finds on lines of its own; the first few tell enough.
std::string OneLine(std::string text) {
    constexpr size_t kLongest = 160;
    for (char& c : text) {
        if (c == '\n') c = ';';
    }
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

}  // namespace

StoreFileCheck CheckStoreFile(SqliteConnection& c) {
    c.SetBusyTimeout(kBusyTimeout);
    c.Harden();
    // While the file is only being judged, closing must not checkpoint: that would write a
    // -wal that may not belong to it into the file itself.
    c.SetCheckpointOnClose(false);
    auto verdict = [](Verdict v, std::string reason = {}) {
        return StoreFileCheck{v, std::move(reason)};
    };
    // Only SQLite's own finding of damage condemns a file. Everything else (a full disk, a
    // read-only mount, a -shm that is not ours, an I/O error) says nothing about its contents.
    auto failure = [&verdict](const SqliteStatus& status) {
        switch (status.Primary()) {
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
                return verdict(Verdict::Corrupt, status.message);
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_INTERRUPT:
                return verdict(Verdict::Unavailable, status.message);
            default:
                return verdict(Verdict::NotWritable, status.message);
        }
    };

    std::string check;
    SqliteStatus status = c.QueryText("PRAGMA quick_check", check);
    if (!status.Ok()) return failure(status);
    if (check != "ok") return verdict(Verdict::Corrupt, "integrity check: " + OneLine(check));

    int64_t applicationId = 0;
    int64_t version = 0;
    int64_t foreignObjects = 0;
    status = c.QueryInt("PRAGMA application_id", applicationId);
    if (status.Ok()) status = c.QueryInt("PRAGMA user_version", version);
    if (status.Ok()) status = StoreSchema::CountForeignObjects(c, foreignObjects);
    if (!status.Ok()) return failure(status);

    if (version == 0 && applicationId == 0) {
        if (foreignObjects == 0) return verdict(Verdict::Empty);
        return verdict(Verdict::Corrupt, "an SQLite database of something else, not a store");
    }
    if (applicationId != StoreSchema::kApplicationId) {
        return verdict(
            Verdict::Corrupt,
            fmt::format("belongs to another program (application id {:#x})", applicationId));
    }
    if (version > StoreSchema::kVersion) {
        return verdict(Verdict::Corrupt,
                       fmt::format("written by a newer version of the game (schema {}; this "
                                   "build reads up to {})",
                                   version, StoreSchema::kVersion));
    }
    if (version < 1) return verdict(Verdict::Corrupt, "marked as a store but has no schema");
    status = StoreSchema::CheckTable(c);
    if (!status.Ok()) return verdict(Verdict::Corrupt, "its schema is damaged: " + status.message);
    if (foreignObjects != 0) return verdict(Verdict::Corrupt, "its schema has foreign objects");
    return verdict(Verdict::Usable);
}

}  // namespace engine::storage
