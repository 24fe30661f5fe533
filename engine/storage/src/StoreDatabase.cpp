/*
 * Keeps typed values by key in one SQLite table and runs each lookup or change through a statement
 * prepared once. The schema functions work on a bare connection: one lays down the table and its
 * marks, the others probe what a file holds. StoreDatabase::Create then takes over the connection
 * and prepares its statements, which fails unless the table already exists. Each call on a
 * statement binds what it needs, steps once and resets through StatementScope, so bound text only
 * has to live for the length of the call.
 */
#include "StoreDatabase.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

namespace engine::storage {
namespace {

// `value` is declared without a type on purpose: any declared type gives the column an
// affinity that converts values ("123" stored as text would come back as an integer). The
// CHECK ties each tag to the storage class SQLite reports, so even a row written by a tool
// cannot claim to be an int while holding text.
constexpr std::string_view kCreateTable = R"sql(
CREATE TABLE IF NOT EXISTS entries (
    key TEXT PRIMARY KEY NOT NULL,
    type TEXT NOT NULL,
    value NOT NULL,
    CHECK ((type = 'int' AND typeof(value) = 'integer')
        OR (type = 'float' AND typeof(value) = 'real')
        OR (type = 'string' AND typeof(value) = 'text'))
) WITHOUT ROWID)sql";

constexpr std::string_view kFind = "SELECT type, value FROM entries WHERE key = ?1";
constexpr std::string_view kContains = "SELECT 1 FROM entries WHERE key = ?1";
// An existing key gets its tag and value replaced together, so a key can go from int to string
// without breaking the CHECK.
constexpr std::string_view kPut =
    "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr std::string_view kRemove = "DELETE FROM entries WHERE key = ?1";
constexpr std::string_view kRemoveAll = "DELETE FROM entries";

// Inverts TypeTag by trying each type, so both directions share one spelling. An EntryType missing
// from this list would read back with an empty type.
std::optional<EntryType> ParseTypeTag(std::string_view tag) {
    for (EntryType type : {EntryType::Int, EntryType::Float, EntryType::String}) {
        if (tag == TypeTag(type)) return type;
    }
    return std::nullopt;
}

SqliteStatus CreateInTransaction(SqliteConnection& connection) {
    // Another process may have created the store since this one looked: decide again
    // under the write lock.
    int64_t version = 0;
    SqliteStatus status = connection.QueryInt("PRAGMA user_version", version);
    // A non-zero version means another connection finished the job; the status is still a success,
    // and the caller commits a transaction that changed nothing.
    if (!status.Ok() || version != 0) return status;
    status = connection.Exec(std::string(kCreateTable));
    if (!status.Ok()) return status;
    status =
        connection.Exec(fmt::format("PRAGMA application_id = {}", StoreSchema::kApplicationId));
    if (!status.Ok()) return status;
    // The version is what the check above reads. It commits together with the table, so no other
    // connection sees one without the other.
    return connection.Exec(fmt::format("PRAGMA user_version = {}", StoreSchema::kVersion));
}

}  // namespace

std::string_view TypeTag(EntryType type) {
    switch (type) {
        case EntryType::Int:
            return "int";
        case EntryType::Float:
            return "float";
        case EntryType::String:
            return "string";
    }
    // Reached only by a value outside the enum. The CHECK on the table accepts no such tag, so a
    // row carrying it is refused.
    return "?";
}

SqliteStatus StoreSchema::Create(SqliteConnection& connection) {
    // IMMEDIATE takes the write lock now, so the version read inside cannot go stale before the
    // table is made.
    SqliteStatus status = connection.Exec("BEGIN IMMEDIATE");
    if (!status.Ok()) return status;
    status = CreateInTransaction(connection);
    if (status.Ok()) status = connection.Exec("COMMIT");
    // Covers a failed COMMIT too, which can leave the transaction open. The rollback's own result
    // is dropped so that the caller gets the first error.
    if (!status.Ok()) connection.Exec("ROLLBACK");
    return status;
}

SqliteStatus StoreSchema::CheckTable(SqliteConnection& connection) {
    SqliteStatus status;
    // Preparing already resolves the table and column names, so the statement is never stepped.
    connection.Prepare("SELECT key, type, value FROM entries LIMIT 0", status);
    return status;
}

// Gives 0 for a database set up by Create: a WITHOUT ROWID table is stored in its primary key's
// own tree, so no automatic index is listed beside it.
SqliteStatus StoreSchema::CountForeignObjects(SqliteConnection& connection, int64_t& count) {
    return connection.QueryInt(
        "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'entries')",
        count);
}

std::unique_ptr<StoreDatabase> StoreDatabase::Create(std::unique_ptr<SqliteConnection> connection,
                                                     SqliteStatus& status) {
    // The database owns the connection before anything is prepared. Members are destroyed in
    // reverse order of declaration, so on failure and at the end of its life the statements go
    // before connection_.
    std::unique_ptr<StoreDatabase> database(new StoreDatabase(std::move(connection)));
    SqliteConnection& c = *database->connection_;
    for (auto [statement, sql] :
         {std::pair{&database->find_, kFind}, std::pair{&database->contains_, kContains},
          std::pair{&database->put_, kPut}, std::pair{&database->remove_, kRemove},
          std::pair{&database->removeAll_, kRemoveAll}}) {
        *statement = c.Prepare(sql, status);
        if (!status.Ok()) return nullptr;
    }
    return database;
}

// readOnly_ must ask the member, since the parameter has been moved from by then; this relies on
// connection_ being declared first.
StoreDatabase::StoreDatabase(std::unique_ptr<SqliteConnection> connection)
    : connection_(std::move(connection)), readOnly_(connection_->IsReadOnly()) {}

LookupResult StoreDatabase::Find(std::string_view key) {
    StatementScope scope(find_);
    find_.BindText(1, key);
    const int code = find_.Step();
    LookupResult result{find_.StatusOf(code), std::nullopt};
    if (code != SQLITE_ROW) return result;
    StoredEntry& entry = result.entry.emplace();
    entry.tag = find_.ColumnText(0);
    entry.type = ParseTypeTag(entry.tag);
    // The value follows the storage class, not the tag, so a row with an unknown tag still keeps
    // its value.
    switch (find_.ColumnType(1)) {
        case SQLITE_INTEGER:
            entry.value = find_.ColumnInt64(1);
            break;
        case SQLITE_FLOAT:
            entry.value = find_.ColumnDouble(1);
            break;
        case SQLITE_TEXT:
            // SQLite's text is only valid until the statement is reset, which happens when scope
            // ends, so it is copied here.
            entry.value = std::string(find_.ColumnText(1));
            break;
        default:
            break;
    }
    return result;
}

SqliteStatus StoreDatabase::Contains(std::string_view key, bool& found) {
    StatementScope scope(contains_);
    contains_.BindText(1, key);
    const int code = contains_.Step();
    // An error also leaves found false; only the status tells it from an absent key.
    found = code == SQLITE_ROW;
    return contains_.StatusOf(code);
}

// Binds the key and tag and leaves parameter 3 to bindValue. The caller's text is bound without a
// copy, and scope resets the statement before that text can go away.
template <typename Bind>
SqliteStatus StoreDatabase::Put(std::string_view key, EntryType type, Bind bindValue) {
    StatementScope scope(put_);
    put_.BindText(1, key);
    put_.BindText(2, TypeTag(type));
    bindValue(put_);
    return Run(put_);
}

SqliteStatus StoreDatabase::PutInt(std::string_view key, int64_t value) {
    return Put(key, EntryType::Int, [&](SqliteStatement& s) { s.BindInt64(3, value); });
}

SqliteStatus StoreDatabase::PutReal(std::string_view key, double value) {
    return Put(key, EntryType::Float, [&](SqliteStatement& s) { s.BindDouble(3, value); });
}

SqliteStatus StoreDatabase::PutText(std::string_view key, std::string_view value) {
    return Put(key, EntryType::String, [&](SqliteStatement& s) { s.BindText(3, value); });
}

// Type and held value must agree: Int with the text "5" matches no branch and is refused before
// SQLite is touched, as is an entry with an empty type.
SqliteStatus StoreDatabase::Put(std::string_view key, const StoredEntry& entry) {
    const auto* integer = std::get_if<int64_t>(&entry.value);
    const auto* real = std::get_if<double>(&entry.value);
    const auto* text = std::get_if<std::string>(&entry.value);
    if (entry.type == EntryType::Int && integer != nullptr) return PutInt(key, *integer);
    if (entry.type == EntryType::Float && real != nullptr) return PutReal(key, *real);
    if (entry.type == EntryType::String && text != nullptr) return PutText(key, *text);
    return {SQLITE_MISUSE, "an entry whose value does not match its type"};
}

SqliteStatus StoreDatabase::Begin() {
    // Taking the write lock here makes a busy database show up before the first change, not
    // halfway through the group.
    return connection_->Exec("BEGIN IMMEDIATE");
}

SqliteStatus StoreDatabase::Commit() {
    return connection_->Exec("COMMIT");
}

// SQLite may already have rolled back by itself (it does on a full disk); a second rollback
// then only reports that no transaction is open.
void StoreDatabase::Rollback() {
    connection_->Exec("ROLLBACK");
}

SqliteStatus StoreDatabase::Remove(std::string_view key) {
    StatementScope scope(remove_);
    remove_.BindText(1, key);
    return Run(remove_);
}

SqliteStatus StoreDatabase::RemoveAll() {
    StatementScope scope(removeAll_);
    return Run(removeAll_);
}

// One step runs a whole INSERT or DELETE, as neither returns rows here. The status is taken before
// the caller's scope resets the statement.
SqliteStatus StoreDatabase::Run(SqliteStatement& statement) {
    return statement.StatusOf(statement.Step());
}

}  // namespace engine::storage
