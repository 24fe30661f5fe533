#pragma once
// The store's table and the statements over it, kept prepared for the connection's life.
// Knows nothing of files: StoreOpener decides which connection it gets.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "SqliteConnection.hpp"

namespace engine::storage {

enum class EntryType { Int, Float, String };

std::string_view TypeTag(EntryType type);

// One entry as read back. `type` is empty when the row's tag is not one this build knows;
// `value` is empty for a storage class no tag allows (NULL, BLOB).
struct StoredEntry {
    std::string tag;
    std::optional<EntryType> type;
    std::variant<std::monostate, int64_t, double, std::string> value;
};

struct LookupResult {
    SqliteStatus status;
    std::optional<StoredEntry> entry;  // empty when the key is absent or on error
};

class StoreSchema {
public:
    // Stored as PRAGMA user_version. 0 means "no store yet" (a new or empty file).
    static constexpr int64_t kVersion = 1;
    // PRAGMA application_id ("WHRL"): marks the file as a Whirlrun store for file(1) and us.
    static constexpr int64_t kApplicationId = 0x5748524C;

    // Creates the table in an empty database in one transaction; a no-op when another
    // connection created it first.
    static SqliteStatus Create(SqliteConnection& connection);
    // Prepares a read of every column: fails when the table is missing or has other columns.
    static SqliteStatus CheckTable(SqliteConnection& connection);
    // Number of schema objects that are not the entries table.
    static SqliteStatus CountForeignObjects(SqliteConnection& connection, int64_t& count);
};

class StoreDatabase {
public:
    // Null, with the reason in `status`, when a statement cannot be prepared.
    static std::unique_ptr<StoreDatabase> Create(std::unique_ptr<SqliteConnection> connection,
                                                 SqliteStatus& status);

    LookupResult Find(std::string_view key);
    SqliteStatus Contains(std::string_view key, bool& found);
    SqliteStatus PutInt(std::string_view key, int64_t value);
    SqliteStatus PutReal(std::string_view key, double value);
    SqliteStatus PutText(std::string_view key, std::string_view value);
    // The entry's value as its type says; an entry whose value does not fit its type is
    // refused as a misuse.
    SqliteStatus Put(std::string_view key, const StoredEntry& entry);
    SqliteStatus Remove(std::string_view key);
    SqliteStatus RemoveAll();

    // An explicit transaction for several changes that must land together.
    SqliteStatus Begin();
    SqliteStatus Commit();
    void Rollback();

    bool IsReadOnly() const { return readOnly_; }

private:
    explicit StoreDatabase(std::unique_ptr<SqliteConnection> connection);
    template <typename Bind>
    SqliteStatus Put(std::string_view key, EntryType type, Bind bindValue);
    static SqliteStatus Run(SqliteStatement& statement);

    std::unique_ptr<SqliteConnection> connection_;
    SqliteStatement find_;
    SqliteStatement contains_;
    SqliteStatement put_;
    SqliteStatement remove_;
    SqliteStatement removeAll_;
    bool readOnly_ = false;
};

}  // namespace engine::storage
