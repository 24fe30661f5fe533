#pragma once
// Thin RAII over the SQLite C API: a connection and its prepared statements. Only this
// module sees it; nothing here outlives the connection that made it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::storage {

// An SQLite result code (extended) and the connection's message for it; code 0 is success.
struct SqliteStatus {
    int code = 0;
    std::string message;

    bool Ok() const { return code == 0; }
    int Primary() const { return code & 0xff; }
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsValid() const { return statement_ != nullptr; }

    // Text is not copied: it must stay alive until Reset().
    void BindText(int index, std::string_view text);
    void BindInt64(int index, int64_t value);
    void BindDouble(int index, double value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    int ColumnType(int column) const;
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string_view ColumnText(int column) const;

    // Ends the statement's transaction and drops its bindings. A statement left mid-row
    // keeps its read transaction open and so keeps seeing an old snapshot of the file.
    void Reset();
    SqliteStatus StatusOf(int code) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// Resets the statement when the scope ends, on every path out of it.
class StatementScope {
public:
    explicit StatementScope(SqliteStatement& statement) : statement_(statement) {}
    ~StatementScope() { statement_.Reset(); }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    SqliteStatement& statement_;
};

class SqliteConnection {
public:
    // `target` is an absolute file path, ":memory:" or (with SQLITE_OPEN_URI) a file: URI.
    // Returns null and fills `status` when SQLite cannot even allocate the connection.
    static std::unique_ptr<SqliteConnection> Open(const std::string& target, int flags,
                                                  SqliteStatus& status);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqliteStatus Exec(const std::string& sql);
    SqliteStatement Prepare(std::string_view sql, SqliteStatus& status);
    // First column of the first row; "" / 0 when the statement yields no row.
    SqliteStatus QueryText(std::string_view sql, std::string& out);
    SqliteStatus QueryInt(std::string_view sql, int64_t& out);

    bool IsReadOnly() const;
    void SetBusyTimeout(std::chrono::milliseconds timeout);
    void SetCheckpointOnClose(bool enabled);
    // Hardens a connection to a file that may have been crafted: no schema-defined SQL
    // functions or virtual tables run with our privileges, no writes to sqlite_schema.
    void Harden();
    SqliteStatus StatusOf(int code) const;

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace engine::storage
