/*
 * Wraps SQLite's C handles in owning objects and turns its result codes into SqliteStatus values.
 * An open connection prepares statements; a statement is bound, stepped, read by column and reset
 * before it is used again. Step returns SQLite's raw code, which the caller passes to StatusOf.
 * The reason for an error is read from the connection, so StatusOf must come before another call
 * on that connection replaces it.
 */
#include "SqliteConnection.hpp"

#include <sqlite3.h>

#include <system_error>
#include <utility>

namespace engine::storage {
namespace {

// SQLite's message for a failed write or open is generic ("disk I/O error"); the system's
// reason (EFBIG, EACCES, ...) is what tells a person what to fix.
SqliteStatus Describe(sqlite3* db) {
    SqliteStatus status{sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    const int primary = status.Primary();
    const int error = sqlite3_system_errno(db);
    // Only for these file errors: for others the number may stem from an earlier, unrelated
    // failure.
    if (error != 0 &&
        (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN)) {
        status.message += " (" + std::error_code(error, std::generic_category()).message() + ")";
    }
    return status;
}

}  // namespace

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

// The source is left null, so its destructor finalizes nothing; SQLite ignores a null statement.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        db_ = std::exchange(other.db_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

void SqliteStatement::BindText(int index, std::string_view text) {
    // SQLITE_STATIC makes no copy: the text must stay alive and unchanged until the statement is
    // reset, bound anew or destroyed. The explicit size lets the text hold zero bytes.
    sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void SqliteStatement::BindInt64(int index, int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::BindDouble(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

int SqliteStatement::Step() {
    return sqlite3_step(statement_);
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(statement_, column);
}

int64_t SqliteStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string_view SqliteStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (text == nullptr) return {};
    // Asked after the text, since fetching the text may convert the value and change its length.
    // The view holds only until the next Step, Reset or destruction, so a caller that keeps the
    // text must copy it.
    const auto size = static_cast<size_t>(sqlite3_column_bytes(statement_, column));
    return {reinterpret_cast<const char*>(text), size};
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset keeps the bindings, so they are cleared separately; otherwise the statement
    // would go on pointing at text that may be gone.
    sqlite3_clear_bindings(statement_);
}

SqliteStatus SqliteStatement::StatusOf(int code) const {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return {};
    return Describe(db_);
}

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& target, int flags,
                                                         SqliteStatus& status) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(target.c_str(), &db, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails. Its message must be copied before
        // the close, and the close is needed to free it; without a handle the code alone supplies
        // the text.
        status = {code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
        sqlite3_close(db);
        return nullptr;
    }
    status = {};
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

// Statements may still be alive in their owner; close_v2 waits for their finalization.
SqliteConnection::~SqliteConnection() {
    sqlite3_close_v2(db_);
}

SqliteStatus SqliteConnection::Exec(const std::string& sql) {
    const int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    return StatusOf(code);
}

SqliteStatement SqliteConnection::Prepare(std::string_view sql, SqliteStatus& status) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    status = StatusOf(code);
    if (!status.Ok()) return {};
    return {db_, statement};
}

SqliteStatus SqliteConnection::QueryText(std::string_view sql, std::string& out) {
    SqliteStatus status;
    SqliteStatement statement = Prepare(sql, status);
    if (!status.Ok()) return status;
    const int code = statement.Step();
    // No row counts as success: out becomes empty and the status is ok.
    out = code == SQLITE_ROW ? std::string(statement.ColumnText(0)) : std::string();
    return statement.StatusOf(code);
}

SqliteStatus SqliteConnection::QueryInt(std::string_view sql, int64_t& out) {
    SqliteStatus status;
    SqliteStatement statement = Prepare(sql, status);
    if (!status.Ok()) return status;
    const int code = statement.Step();
    out = code == SQLITE_ROW ? statement.ColumnInt64(0) : 0;
    return statement.StatusOf(code);
}

bool SqliteConnection::IsReadOnly() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

void SqliteConnection::SetBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

void SqliteConnection::SetCheckpointOnClose(bool enabled) {
    // SQLite's switch is the negative one, so enabled true is passed as 0.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

// Limits what a schema found in the file can do, with its triggers and views switched off. These
// settings belong to the connection, not the file, so each newly opened connection needs them
// again.
void SqliteConnection::Harden() {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

SqliteStatus SqliteConnection::StatusOf(int code) const {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return {};
    return Describe(db_);
}

}  // namespace engine::storage
