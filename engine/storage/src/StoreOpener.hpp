#pragma once
// Turns a path into a working store database: checks the file, recovers what SQLite can
// recover, moves aside what SQLite itself finds damaged, and logs every decision with the
// file's name. A file that cannot be written (a full or read-only disk, parts the process may
// not write) is never judged damaged for it: it is opened for reading instead.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "SqliteConnection.hpp"
#include "StoreDatabase.hpp"
#include "StoreFileSet.hpp"
#include "StoreFileCheck.hpp"

namespace engine::storage {

class StoreOpener {
public:
    explicit StoreOpener(const std::filesystem::path& file);

    // The file as opened: absolute.
    const std::filesystem::path& File() const { return files_.File(); }
    // False for a path such as "" or "folder/.": there is no file to save to, ever.
    bool NamesAFile() const;

    // A writable database on the file, or a read-only one when the file can be read but not
    // written. Null when nothing on disk can be used; the caller then keeps values in memory.
    // WriteProblem() says why the result cannot be written.
    std::unique_ptr<StoreDatabase> Open();
    // Tries again for a writable database after Open gave a read-only one or none. Quiet:
    // logs nothing and never moves a file; null with the reason in WriteProblem().
    std::unique_ptr<StoreDatabase> OpenForWriting();
    // Quietly reads the file as Open would when it cannot be written; null when it cannot.
    std::unique_ptr<StoreDatabase> OpenForReading();
    // Also null only when SQLite cannot allocate a database.
    static std::unique_ptr<StoreDatabase> OpenInMemory();

    // Why the last open gave no writable database, with the system's reason where one is
    // found; empty when it gave one.
    const std::string& WriteProblem() const { return writeProblem_; }

private:
    struct Attempt {
        std::unique_ptr<SqliteConnection> connection;
        Verdict verdict = Verdict::Unavailable;
        std::string reason;
        bool walUnread = false;  // read as immutable beside a -wal that holds changes
    };

    std::optional<std::string> PathProblem() const;
    void MoveStrayJournalAside();
    Attempt OpenAndInspect() const;
    Attempt OpenReadOnly() const;
    Attempt OpenImmutable() const;
    bool WalHoldsChanges() const;
    Attempt Inspect(std::unique_ptr<SqliteConnection> connection) const;
    Attempt RetryWithoutWal(Attempt failed);
    std::unique_ptr<StoreDatabase> ReadOnlyFallback(const std::string& reason);
    std::unique_ptr<StoreDatabase> MoveAsideAndStartFresh(const std::string& reason);
    std::unique_ptr<StoreDatabase> Finish(Attempt& attempt, SqliteStatus& status) const;
    std::unique_ptr<StoreDatabase> Opened(std::unique_ptr<StoreDatabase> database);
    // SQLite's words for a failure, with the system's reason when one is found.
    std::string Explain(const std::string& sqliteReason) const;
    std::unique_ptr<StoreDatabase> Fail(std::string problem);

    StoreFileSet files_;
    std::string name_;                 // the file as log lines name it
    std::filesystem::path movedBase_;  // where parts already went, so a set stays together
    std::string writeProblem_;
};

}  // namespace engine::storage
