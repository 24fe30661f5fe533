#pragma once
// Turns a path into a working store database: checks the file, recovers what SQLite can
// recover, moves aside what it cannot, and logs every decision with the file's name.

#include <filesystem>
#include <memory>
#include <string>

#include "SqliteConnection.hpp"
#include "StoreDatabase.hpp"
#include "StoreFileSet.hpp"

namespace engine::storage {

class StoreOpener {
public:
    explicit StoreOpener(const std::filesystem::path& file);

    // The file as opened: absolute.
    const std::filesystem::path& File() const { return files_.File(); }

    // Null when nothing on disk can be used; the caller then keeps values in memory.
    std::unique_ptr<StoreDatabase> Open();
    // Also null only when SQLite cannot allocate a database.
    static std::unique_ptr<StoreDatabase> OpenInMemory();

private:
    enum class Verdict {
        Usable,       // a store of this version
        Empty,        // no store yet: a new, zero-byte or schema-less file
        ReadOnly,     // SQLite needs to write to read this file and may not
        Corrupt,      // unreadable, damaged or not ours: to be moved aside
        Unavailable,  // locked or out of memory: leave the file alone
    };
    struct Attempt {
        std::unique_ptr<SqliteConnection> connection;
        Verdict verdict = Verdict::Unavailable;
        std::string reason;
    };

    bool IsUsablePath() const;
    bool PrepareFolder() const;
    void MoveStrayJournalAside();
    Attempt OpenAndInspect() const;
    Attempt OpenReadOnly() const;
    Attempt Inspect(std::unique_ptr<SqliteConnection> connection) const;
    Attempt RetryWithoutWal(Attempt failed);
    std::unique_ptr<StoreDatabase> MoveAsideAndStartFresh(const std::string& reason);
    std::unique_ptr<StoreDatabase> Finish(Attempt attempt) const;

    StoreFileSet files_;
    std::string name_;                 // the file as log lines name it
    std::filesystem::path movedBase_;  // where parts already went, so a set stays together
};

}  // namespace engine::storage
