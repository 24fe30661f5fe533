#pragma once
/// A persistent key-value store of typed entries (32-bit ints, floats, UTF-8 strings) in one
/// file. The app owns the one instance (std::unique_ptr) and lends it to the game; there is
/// no process-wide store. A write is durable when it returns true; reads go to the file, so
/// two stores on one file (in one process or two) agree on everything saved. A write the
/// disk refuses is kept in memory: reads see it for the rest of the run and every later write
/// (and SaveChanges, and closing) tries to save it again. One thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/DataDirectory.hpp"

namespace engine {

namespace storage {
class PendingChanges;
class StoreDatabase;
struct SqliteStatus;
struct StoredEntry;
}

class PersistentStore {
public:
    /// Opens (creating folders as needed) the store file. Never fails: a file SQLite finds
    /// damaged (or one that is not a store of this game) is moved aside to
    /// "<file>.corrupt-<UTC time>" (with its -wal, -shm and -journal siblings) with a log line
    /// and a fresh store is used. A file that cannot be written (full or read-only disk, parts
    /// the process may not write) stays where it is and is read; the log says why new
    /// progress cannot be saved. With no usable file at all, values live in memory and
    /// writes keep trying to reach the file.
    static std::unique_ptr<PersistentStore> Open(const std::filesystem::path& file);
    /// A store that lives and dies with the returned object (tests and tools).
    static std::unique_ptr<PersistentStore> OpenInMemory();

    /// Tries a last time to save changes kept in memory; logs what is lost if it cannot.
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    /// Each write is its own transaction; true once it is on disk (in memory for an in-memory
    /// store). False when the disk refused it: the value is still what reads give for the
    /// rest of the run, and it is saved with the next write that succeeds. The first refusal
    /// is logged with its reason; later ones are not, until saving has worked again.
    /// Writing a key replaces its entry whatever type the entry had.
    bool SetInt(std::string_view key, int32_t value);
    /// NaN and infinities are refused (false, with a log line, the old value kept): they
    /// have no stored form.
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// The stored value, or defaultValue when the key is absent, holds another type (logged
    /// as a warning) or cannot be read (logged as an error).
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    /// True when an entry of any type exists under the key.
    bool HasKey(std::string_view key) const;
    /// True once the key is durably absent (also when it was never there); false kept in
    /// memory and retried as for writes.
    bool DeleteKey(std::string_view key);
    /// True once the store is durably empty; false kept in memory and retried likewise.
    bool DeleteAll();

    /// Tries now to save the changes kept in memory; true when none is left unsaved.
    bool SaveChanges();
    /// True while changes the disk refused are kept in memory only.
    bool HasUnsavedChanges() const;

    /// The file backing the store; empty when values live in memory only.
    const std::filesystem::path& FilePath() const { return file_; }
    bool IsInMemory() const { return file_.empty(); }
    /// True when no writable file backs the store right now (it was opened for reading
    /// only, or values live in memory): writes are kept in memory until one can be had.
    bool IsReadOnly() const;

private:
    PersistentStore(std::unique_ptr<storage::StoreDatabase> database, std::filesystem::path file,
                    std::filesystem::path target, std::string writeProblem);

    template <typename Change>
    bool Write(std::string_view action, std::optional<std::string_view> key, Change change);
    bool Save(std::string_view action, std::optional<std::string_view> key);
    void ReopenForWriting();
    std::optional<storage::StoredEntry> Find(std::string_view key) const;
    bool ReportRead(std::string_view action, std::string_view key,
                    const storage::SqliteStatus& status) const;

    std::unique_ptr<storage::StoreDatabase> database_;  // null when no file could be read
    std::filesystem::path file_;    // the file read from; empty when values live in memory
    std::filesystem::path target_;  // where changes are to be saved; empty for OpenInMemory
    std::unique_ptr<storage::PendingChanges> pending_;
    std::string writeProblem_;  // why saving fails, as last logged; empty while it works
    // After a failed save the connection is not trusted: SQLite may keep what failed (a -shm
    // it could only open read-only, an error state) until the connection is closed.
    bool reopenBeforeSaving_ = false;
    mutable bool readFailing_ = false;  // a read failed and was logged; cleared by one that works
};

}  // namespace engine
