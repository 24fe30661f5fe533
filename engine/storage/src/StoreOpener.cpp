#include "StoreOpener.hpp"

#include <sqlite3.h>

#include <cctype>

#include "engine/core/Log.hpp"

namespace engine::storage {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSource = "store";

// SQLite takes a path, or a URI when asked to: the path is absolute (StoreOpener makes it
// so), so no file name (one starting with "file:", or ":memory:") changes what SQLite opens.
std::string SqlitePath(const fs::path& file) {
    return file.string();
}

fs::path Absolute(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    return ec ? fs::path(".") / file : absolute;
}

std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (const unsigned char c : SqlitePath(file)) {
        const bool plain =
            std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        uri += plain ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

}  // namespace

StoreOpener::StoreOpener(const fs::path& file)
    : files_(file.empty() ? file : Absolute(file)), name_(files_.File().string()) {}

std::unique_ptr<StoreDatabase> StoreOpener::Open() {
    if (std::optional<std::string> problem = PathProblem()) {
        Log::Errorf(kSource, "{}", *problem);
        return Fail(*problem);
    }
    if (std::optional<std::string> reason = files_.NotARegularFile()) {
        return MoveAsideAndStartFresh(*reason);
    }
    MoveStrayJournalAside();
    const bool hadWal = files_.Exists(StoreFileSet::kWal);
    Attempt attempt = OpenAndInspect();
    if (attempt.verdict == Verdict::Corrupt && hadWal)
        attempt = RetryWithoutWal(std::move(attempt));
    switch (attempt.verdict) {
        case Verdict::Usable:
        case Verdict::Empty: {
            SqliteStatus status;
            if (auto database = Finish(attempt, status)) return Opened(std::move(database));
            // A new file that cannot be set up holds nothing to read.
            if (attempt.verdict == Verdict::Empty) {
                Log::Errorf(kSource, "cannot set up store file '{}': {}", name_,
                            Explain(status.message));
                return Fail(Explain(status.message));
            }
            attempt.connection.reset();
            return ReadOnlyFallback(status.message);
        }
        case Verdict::Corrupt:
            attempt.connection.reset();
            return MoveAsideAndStartFresh(attempt.reason);
        case Verdict::NotWritable:
            attempt.connection.reset();
            return ReadOnlyFallback(attempt.reason);
        case Verdict::Unavailable:
            break;
    }
    Log::Errorf(kSource, "cannot use store file '{}' ({}); it is left untouched", name_,
                attempt.reason);
    return Fail(attempt.reason);
}

std::unique_ptr<StoreDatabase> StoreOpener::OpenForWriting() {
    if (std::optional<std::string> problem = PathProblem()) return Fail(*problem);
    if (files_.NotARegularFile() || files_.Exists(StoreFileSet::kJournal)) {
        return Fail("something beside or in place of the file needs a look first");
    }
    Attempt attempt = OpenAndInspect();
    SqliteStatus status{1, attempt.reason};
    if (attempt.verdict == Verdict::Usable || attempt.verdict == Verdict::Empty) {
        auto database = Finish(attempt, status);
        if (database && !database->IsReadOnly()) {
            writeProblem_.clear();
            return database;
        }
        if (database) status.message = "the file can only be opened for reading";
    }
    return Fail(Explain(status.message));
}

std::unique_ptr<StoreDatabase> StoreOpener::OpenForReading() {
    Attempt attempt = OpenReadOnly();
    SqliteStatus status;
    if (attempt.verdict == Verdict::Usable) return Finish(attempt, status);
    return nullptr;
}

std::unique_ptr<StoreDatabase> StoreOpener::OpenInMemory() {
    SqliteStatus status;
    auto connection = SqliteConnection::Open(
        ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, status);
    if (connection) status = StoreSchema::Create(*connection);
    std::unique_ptr<StoreDatabase> database;
    if (status.Ok()) database = StoreDatabase::Create(std::move(connection), status);
    if (!database) Log::Errorf(kSource, "cannot create an in-memory store: {}", status.message);
    return database;
}

bool StoreOpener::NamesAFile() const {
    const fs::path name = files_.File().filename();
    return !name.empty() && name != "." && name != "..";
}

// Also creates the folder: a path is only usable once its folder exists.
std::optional<std::string> StoreOpener::PathProblem() const {
    if (!NamesAFile()) return fmt::format("'{}' names no file for the store", name_);
    std::error_code ec;
    const fs::path folder = files_.File().parent_path();
    fs::create_directories(folder, ec);
    if (!ec) return std::nullopt;
    return fmt::format("cannot create the folder '{}' for the store: {}", folder.string(),
                       ec.message());
}

// The store keeps a write-ahead log and never a rollback journal on disk (see Finish). So a
// -journal beside it came from some other database or tool, and SQLite would replay it into
// the store before reading anything, overwriting the store's pages with another file's. It
// is set aside instead, unread.
void StoreOpener::MoveStrayJournalAside() {
    if (!files_.Exists(StoreFileSet::kJournal)) return;
    std::string error;
    if (auto target = files_.MoveAside({StoreFileSet::kJournal}, error)) {
        movedBase_ = *target;
        Log::Warningf(kSource,
                      "store file '{}' had a rollback journal beside it that cannot be its own; "
                      "moved it aside to '{}{}' without replaying it",
                      name_, target->string(), StoreFileSet::kJournal);
    } else {
        Log::Errorf(kSource, "store file '{}' has a stray rollback journal beside it: {}", name_,
                    error);
    }
}

StoreOpener::Attempt StoreOpener::OpenAndInspect() const {
    SqliteStatus status;
    const bool existed = files_.Exists(StoreFileSet::kMain);
    auto connection = SqliteConnection::Open(SqlitePath(files_.File()),
                                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, status);
    if (!connection && !existed) {
        return {nullptr, Verdict::Unavailable, "cannot be created: " + status.message};
    }
    // SQLite opens a file it may not write for reading by itself; failing even that is a
    // matter of permissions, never of the file's contents.
    if (!connection) return {nullptr, Verdict::NotWritable, "cannot be opened: " + status.message};
    return Inspect(std::move(connection));
}

// Reading only, SQLite still reads the -wal, through a private index when the -shm is not
// ours to write. Where even that needs a file it cannot create, the file is read alone.
StoreOpener::Attempt StoreOpener::OpenReadOnly() const {
    SqliteStatus status;
    auto connection =
        SqliteConnection::Open(SqlitePath(files_.File()), SQLITE_OPEN_READONLY, status);
    if (!connection) return OpenImmutable();
    Attempt attempt = Inspect(std::move(connection));
    if (attempt.verdict == Verdict::NotWritable || attempt.verdict == Verdict::Unavailable) {
        attempt.connection.reset();
        return OpenImmutable();
    }
    // Damage seen through a -wal that cannot be set aside here may be the log's alone (see
    // RetryWithoutWal): the file read by itself decides.
    if (attempt.verdict == Verdict::Corrupt && WalHoldsChanges()) {
        attempt.connection.reset();
        Attempt alone = OpenImmutable();
        if (alone.verdict == Verdict::Usable) return alone;
    }
    return attempt;
}

bool StoreOpener::WalHoldsChanges() const {
    std::error_code ec;
    const fs::path wal = files_.Part(StoreFileSet::kWal);
    return fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 0 && !ec;
}

// As immutable the file is read alone: changes still waiting in its -wal stay there, intact,
// for a run that may write again.
StoreOpener::Attempt StoreOpener::OpenImmutable() const {
    SqliteStatus status;
    auto connection = SqliteConnection::Open(ImmutableUri(files_.File()),
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, status);
    if (!connection) {
        return {nullptr, Verdict::Unavailable, "cannot be opened: " + status.message};
    }
    Attempt attempt = Inspect(std::move(connection));
    const bool hasWal = WalHoldsChanges();
    if (attempt.verdict == Verdict::NotWritable) attempt.verdict = Verdict::Unavailable;
    // A checkpoint cut short leaves the file itself mid-way until its -wal is replayed: without
    // the log, damage is no verdict on the file.
    if (attempt.verdict == Verdict::Corrupt && hasWal) {
        attempt.verdict = Verdict::Unavailable;
        attempt.reason += ", reading it without its write-ahead log, which cannot be read here";
    }
    attempt.walUnread = attempt.verdict == Verdict::Usable && hasWal;
    return attempt;
}

StoreOpener::Attempt StoreOpener::Inspect(std::unique_ptr<SqliteConnection> connection) const {
    StoreFileCheck inspection = CheckStoreFile(*connection);
    return {std::move(connection), inspection.verdict, std::move(inspection.reason)};
}

// SQLite checks each -wal frame against the log's own header and checksums, never against
// the file: a whole, well-formed log of another database is replayed like the store's own.
// When the file fails its checks with a -wal beside it and passes without, the log is what
// did not fit; it is set aside (kept, not deleted) and the file's own values are used.
StoreOpener::Attempt StoreOpener::RetryWithoutWal(Attempt failed) {
    failed.connection.reset();
    std::string error;
    auto base = files_.MoveAside({StoreFileSet::kWal, StoreFileSet::kShm}, error, movedBase_);
    if (!base) {
        failed.reason += "; " + error;
        return failed;
    }
    movedBase_ = *base;
    Attempt retry = OpenAndInspect();
    if (retry.verdict != Verdict::Usable) {
        // Without the log the file holds no store of its own: it goes aside with its log.
        failed.connection.reset();
        return failed;
    }
    Log::Warningf(kSource,
                  "store file '{}' was unusable with its write-ahead log ({}) and is fine "
                  "without it; moved the log aside to '{}{}' and kept the file's values",
                  name_, failed.reason, base->string(), StoreFileSet::kWal);
    return retry;
}

// Reading needs a write the system refuses: the file stays where it is and is read as it is.
std::unique_ptr<StoreDatabase> StoreOpener::ReadOnlyFallback(const std::string& reason) {
    Attempt attempt = OpenReadOnly();
    SqliteStatus status;
    switch (attempt.verdict) {
        case Verdict::Usable:
            if (attempt.walUnread) {
                Log::Warningf(kSource,
                              "store file '{}' is read-only; the latest changes in its "
                              "write-ahead log cannot be read until it is writable again",
                              name_);
            }
            if (auto database = Finish(attempt, status)) {
                writeProblem_ = Explain(reason);
                return Opened(std::move(database));
            }
            attempt.reason = status.message;
            break;
        case Verdict::Empty:
            attempt.reason = "it holds no store yet";
            break;
        case Verdict::Corrupt:
            attempt.connection.reset();
            return MoveAsideAndStartFresh(attempt.reason);
        case Verdict::NotWritable:
        case Verdict::Unavailable:
            break;
    }
    const std::string problem = Explain(reason);
    Log::Errorf(kSource, "cannot use store file '{}' ({}; reading only: {}); it is left untouched",
                name_, problem, attempt.reason);
    return Fail(problem);
}

std::unique_ptr<StoreDatabase> StoreOpener::MoveAsideAndStartFresh(const std::string& reason) {
    std::string error;
    std::optional<fs::path> target;
    if (movedBase_.empty()) {
        target = files_.MoveAside(
            {StoreFileSet::kMain, StoreFileSet::kWal, StoreFileSet::kShm, StoreFileSet::kJournal},
            error);
    } else if (files_.MoveAside({StoreFileSet::kWal, StoreFileSet::kShm}, error)) {
        // The file joins its parts that already went aside. The -wal and -shm beside it now
        // are only what this open's own connections made; they go under a name of their own.
        target = files_.MoveAside({StoreFileSet::kMain}, error, movedBase_);
    }
    if (!target) {
        Log::Errorf(kSource, "store file '{}' is unusable ({}) and cannot be moved aside: {}",
                    name_, reason, error);
        return Fail(error);
    }
    Log::Errorf(kSource,
                "store file '{}' is unusable ({}); moved it aside to '{}' and starting with "
                "defaults",
                name_, reason, target->string());
    Attempt fresh = OpenAndInspect();
    SqliteStatus status{1, fresh.reason};
    if (fresh.verdict == Verdict::Empty) {
        if (auto database = Finish(fresh, status); database && !database->IsReadOnly()) {
            return Opened(std::move(database));
        }
    }
    Log::Errorf(kSource, "cannot create a new store file '{}': {}", name_,
                Explain(status.message));
    return Fail(Explain(status.message));
}

std::unique_ptr<StoreDatabase> StoreOpener::Finish(Attempt& attempt, SqliteStatus& status) const {
    SqliteConnection& c = *attempt.connection;
    status = {};
    if (attempt.verdict == Verdict::Empty && c.IsReadOnly()) {
        status = {SQLITE_READONLY, "the file is read-only and holds no store yet"};
        return nullptr;
    }
    if (!c.IsReadOnly()) {
        // WAL with synchronous=FULL: a commit appends its pages to the -wal and fsyncs it
        // before returning, so a write that returned true survives a crash or power loss
        // (NORMAL would skip that fsync and could lose the last writes on power loss). The
        // file itself is only written by checkpoints, which SQLite can always redo, so a
        // crash never leaves it half-written; readers of another process do not block the
        // writer. The journal mode is stored in the file; synchronous is per connection.
        // A new file switches to WAL by rewriting its first page under a rollback journal;
        // keeping that one journal in memory means the store never has a -journal on disk,
        // which is what lets a -journal beside it be called stray. A crash in that instant
        // can only cost an empty file.
        std::string mode;
        if (attempt.verdict == Verdict::Empty) status = c.Exec("PRAGMA journal_mode = MEMORY");
        if (status.Ok()) status = c.QueryText("PRAGMA journal_mode = WAL", mode);
        if (status.Ok() && mode != "wal") status = {SQLITE_ERROR, "journal mode stays " + mode};
        if (status.Ok()) status = c.Exec("PRAGMA synchronous = FULL");
        if (status.Ok() && attempt.verdict == Verdict::Empty) status = StoreSchema::Create(c);
        if (!status.Ok()) return nullptr;
    }
    c.SetCheckpointOnClose(true);
    return StoreDatabase::Create(std::move(attempt.connection), status);
}

std::unique_ptr<StoreDatabase> StoreOpener::Opened(std::unique_ptr<StoreDatabase> database) {
    if (!database->IsReadOnly()) {
        writeProblem_.clear();
        Log::Infof(kSource, "opened store file '{}'", name_);
        return database;
    }
    if (writeProblem_.empty()) writeProblem_ = Explain("the file can only be opened for reading");
    Log::Errorf(kSource,
                "store file '{}' cannot be written ({}): its saved values are read, and new "
                "progress is kept in memory until it can be saved",
                name_, writeProblem_);
    return database;
}

std::string StoreOpener::Explain(const std::string& sqliteReason) const {
    const std::string systemReason = files_.WriteProblem();
    if (systemReason.empty()) return sqliteReason;
    return sqliteReason.empty() ? systemReason : sqliteReason + ": " + systemReason;
}

std::unique_ptr<StoreDatabase> StoreOpener::Fail(std::string problem) {
    writeProblem_ = std::move(problem);
    return nullptr;
}

}  // namespace engine::storage
