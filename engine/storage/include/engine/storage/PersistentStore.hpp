#pragma once
/// A persistent key-value store of typed entries (32-bit ints, floats, UTF-8 strings) in one
/// file. The app owns the one instance (std::unique_ptr) and lends it to the game; there is
/// no process-wide store. Every write is durable when it returns true, every read goes to the
/// file, so two stores on one file (in one process or two) always agree. One thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/DataDirectory.hpp"

namespace engine {

namespace storage {
class StoreDatabase;
}

class PersistentStore {
public:
    /// Opens (creating folders as needed) the store file. Never fails: an unreadable or
    /// corrupt file is moved aside to "<file>.corrupt-<UTC time>" (with its -wal, -shm and
    /// -journal siblings) with a log line and a fresh store is used; if even that fails, the
    /// store works in memory only and says so in the log. A file the process may not write
    /// opens read-only: reads work, writes return false.
    static std::unique_ptr<PersistentStore> Open(const std::filesystem::path& file);
    /// A store that lives and dies with the returned object (tests and tools).
    static std::unique_ptr<PersistentStore> OpenInMemory();

    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    /// Each write is its own transaction; true once it is on disk (in memory for an in-memory
    /// store). On false the entry keeps its previous value and the reason is in the log.
    /// Writing a key replaces its entry whatever type the entry had.
    bool SetInt(std::string_view key, int32_t value);
    /// NaN and infinities are refused (false, with a log line): they have no stored form.
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// The stored value, or defaultValue when the key is absent, holds another type (logged
    /// as a warning) or cannot be read (logged as an error).
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    /// True when an entry of any type exists under the key.
    bool HasKey(std::string_view key) const;
    /// True once the key is durably absent (also when it was never there).
    bool DeleteKey(std::string_view key);
    /// True once the store is durably empty.
    bool DeleteAll();

    /// The file backing the store; empty when values live in memory only.
    const std::filesystem::path& FilePath() const { return file_; }
    bool IsInMemory() const { return file_.empty(); }
    /// True when the file could only be opened for reading: every write fails.
    bool IsReadOnly() const;

private:
    PersistentStore(std::unique_ptr<storage::StoreDatabase> database, std::filesystem::path file);

    template <typename Operation>
    bool Write(std::string_view action, std::string_view key, Operation operation);

    std::unique_ptr<storage::StoreDatabase> database_;
    std::filesystem::path file_;
};

}  // namespace engine
