/*
 * Turns typed reads and writes into operations on a buffer of pending changes backed by a SQLite
 * file. A write goes into the buffer first, then Save tries to flush the whole buffer; on success
 * it is emptied, on failure it stays. Reads ask the buffer before the database, so a refused write
 * is still seen. After a failure the next save closes the connection and opens target_ again, so a
 * write may replace database_ and file_. writeProblem_ and readFailing_ keep each outage to one
 * log line.
 */
#include "engine/storage/PersistentStore.hpp"

#include <cmath>
#include <limits>

#include "PendingChanges.hpp"
#include "StoreDatabase.hpp"
#include "StoreFileSet.hpp"
#include "StoreOpener.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/BrowserStorage.hpp"

namespace engine {
namespace fs = std::filesystem;
using storage::EntryType;
using storage::PendingChanges;
using storage::SqliteStatus;
using storage::StoreDatabase;
using storage::StoredEntry;

namespace {

constexpr std::string_view kSource = "store";

std::string Where(const fs::path& file) {
    return file.empty() ? std::string("the in-memory store") : "'" + file.string() + "'";
}

// Keys come from game code but are printed escaped all the same: a line break in one must
// not forge a log line. Formatting happens on failure only.
std::string What(std::string_view action, std::optional<std::string_view> key) {
    return key ? fmt::format("{} {:?}", action, *key) : std::string(action);
}

// The tag is derived from the type here, so the two agree in each entry this class writes.
StoredEntry Entry(EntryType type, std::variant<std::monostate, int64_t, double, std::string> value) {
    return {std::string(storage::TypeTag(type)), type, std::move(value)};
}

// The entry when it holds a value of the wanted type.
std::optional<StoredEntry> OfType(std::optional<StoredEntry> entry, std::string_view key,
                                  const fs::path& file, EntryType wanted) {
    if (!entry || entry->type == wanted) return entry;
    Log::Warningf(kSource, "{:?} in {} holds a {:?} entry, not {}: reading the default", key,
                  Where(file), entry->tag, storage::TypeTag(wanted));
    return std::nullopt;
}

void WarnUnreadable(std::string_view key, const fs::path& file, EntryType type) {
    Log::Warningf(kSource, "{:?} in {} holds {} entry this build cannot read: reading the default",
                  key, Where(file), type == EntryType::Int ? "an int" : "a float");
}

}  // namespace

std::unique_ptr<PersistentStore> PersistentStore::Open(const fs::path& file) {
    storage::StoreOpener opener(file);
    if (std::unique_ptr<StoreDatabase> database = opener.Open()) {
        return std::unique_ptr<PersistentStore>(new PersistentStore(
            std::move(database), opener.File(), opener.File(), opener.WriteProblem()));
    }
    // Without a file to name there is nothing to retry, so the plain in-memory store will do;
    // otherwise the target is kept and later saves try to open it.
    if (!opener.NamesAFile()) {
        Log::Errorf(kSource, "keeping values in memory only: nothing will be saved");
        return OpenInMemory();
    }
    Log::Errorf(kSource,
                "keeping values in memory only for now: nothing reaches '{}' until it can be "
                "used",
                file.string());
    return std::unique_ptr<PersistentStore>(
        new PersistentStore(nullptr, {}, opener.File(), opener.WriteProblem()));
}

std::unique_ptr<PersistentStore> PersistentStore::OpenInMemory() {
    return std::unique_ptr<PersistentStore>(
        new PersistentStore(storage::StoreOpener::OpenInMemory(), {}, {}, {}));
}

// A writeProblem passed in counts as logged already: Save then stays silent about failures and
// reports only when saving works again.
PersistentStore::PersistentStore(std::unique_ptr<StoreDatabase> database, fs::path file,
                                 fs::path target, std::string writeProblem)
    : database_(std::move(database)),
      file_(std::move(file)),
      target_(std::move(target)),
      pending_(std::make_unique<PendingChanges>()),
      writeProblem_(std::move(writeProblem)) {}

PersistentStore::~PersistentStore() {
    if (pending_->Empty() || Save("save the changes kept in memory", std::nullopt)) return;
    const size_t count = pending_->Count();
    Log::Errorf(kSource, "{} change{} could not be saved to {} and {} lost: {}", count,
                count == 1 ? "" : "s", Where(target_), count == 1 ? "is" : "are", writeProblem_);
}

// Buffers the change before trying the disk, so a failed save loses nothing. For example,
// SetInt("a", 1) is refused and returns false, yet GetInt("a", 0) gives 1; a later SetInt("b", 2)
// that succeeds saves both in one transaction.
template <typename Change>
bool PersistentStore::Write(std::string_view action, std::optional<std::string_view> key,
                            Change change) {
    change(*pending_);
    return Save(action, key);
}

// Flushes everything buffered, not just the change named by action and key, which serve the log
// line alone.
bool PersistentStore::Save(std::string_view action, std::optional<std::string_view> key) {
    // A read-only store tries again here on each save, so a file that has become writable is
    // picked up by the next write.
    if (IsReadOnly() || reopenBeforeSaving_) ReopenForWriting();
    // This status stands when there is still no writable database after the reopening; SaveTo is
    // then not called. The code 1 only has to differ from success.
    SqliteStatus status{1, writeProblem_.empty() ? "the store has no database" : writeProblem_};
    if (!IsReadOnly()) status = pending_->SaveTo(*database_);
    reopenBeforeSaving_ = !status.Ok();
    if (status.Ok()) {
        // In a browser the file is durable once the browser's storage has a copy.
        if (!file_.empty()) SyncBrowserStorage();
        if (!writeProblem_.empty()) {
            Log::Infof(kSource, "saving to {} works again: the changes kept in memory are saved",
                       Where(target_));
            writeProblem_.clear();
        }
        return true;
    }
    // Logged when saving stops working, not on every write after: a game writes its
    // settings often, and one line with the reason says all there is to say.
    if (writeProblem_.empty()) {
        const std::string systemReason = storage::StoreFileSet(target_).WriteProblem();
        writeProblem_ = systemReason.empty() ? status.message : status.message + ": " + systemReason;
        Log::Errorf(kSource,
                    "could not {} in {}: {}; keeping it and later changes in memory and saving "
                    "them with the next write that succeeds",
                    What(action, key), Where(target_), writeProblem_);
    }
    return false;
}

// The read-only connection goes first: SQLite shares one handle on the -shm among the
// connections of a process, and one opened read-only would leave the new one read-only too.
void PersistentStore::ReopenForWriting() {
    // An in-memory store has no target; closing its database would discard its contents.
    if (target_.empty()) return;
    storage::StoreOpener opener(target_);
    database_.reset();
    database_ = opener.OpenForWriting();
    // Falling back to reading keeps saved values available while writing is refused.
    if (database_ == nullptr) database_ = opener.OpenForReading();
    // With neither connection the path is emptied, and reads have the buffer and the defaults
    // alone; the next save tries target_ again.
    file_ = database_ != nullptr ? opener.File() : fs::path();
}

// Like a failed save, a failed read is logged when reading stops working: the game reads its
// settings often, and a failing disk fails every read alike.
bool PersistentStore::ReportRead(std::string_view action, std::string_view key,
                                 const SqliteStatus& status) const {
    if (status.Ok()) {
        readFailing_ = false;
        return true;
    }
    if (!readFailing_) {
        Log::Errorf(kSource, "could not {} in {}: {}; reading defaults until it works again",
                    What(action, key), Where(file_), status.message);
    }
    readFailing_ = true;
    return false;
}

bool PersistentStore::IsReadOnly() const {
    return database_ == nullptr || database_->IsReadOnly();
}

bool PersistentStore::HasUnsavedChanges() const {
    return !pending_->Empty();
}

bool PersistentStore::SaveChanges() {
    return pending_->Empty() || Save("save the changes kept in memory", std::nullopt);
}

bool PersistentStore::SetInt(std::string_view key, int32_t value) {
    return Write("save", key,
                 [&](PendingChanges& p) { p.Put(key, Entry(EntryType::Int, int64_t{value})); });
}

bool PersistentStore::SetFloat(std::string_view key, float value) {
    // Refused before Write, so neither the buffer nor the file is touched.
    if (!std::isfinite(value)) {
        Log::Errorf(kSource, "refusing to save {:?} in {}: {} is not a finite number", key,
                    Where(file_), value);
        return false;
    }
    return Write("save", key, [&](PendingChanges& p) {
        // Widening to double is exact, so narrowing it in GetFloat gives back the same float.
        p.Put(key, Entry(EntryType::Float, static_cast<double>(value)));
    });
}

bool PersistentStore::SetString(std::string_view key, std::string_view value) {
    return Write("save", key, [&](PendingChanges& p) {
        p.Put(key, Entry(EntryType::String, std::string(value)));
    });
}

std::optional<StoredEntry> PersistentStore::Find(std::string_view key) const {
    PendingChanges::Lookup pending = pending_->Find(key);
    // A known key without an entry was deleted: return empty and do not ask the file, which may
    // still hold the old value.
    if (pending.known) return std::move(pending.entry);
    if (database_ == nullptr) return std::nullopt;
    storage::LookupResult result = database_->Find(key);
    if (!ReportRead("read", key, result.status)) return std::nullopt;
    return std::move(result.entry);
}

int32_t PersistentStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto entry = OfType(Find(key), key, file_, EntryType::Int);
    if (!entry) return defaultValue;
    // The entry's type says int, but the value may be of another kind or too wide: a stored
    // 3000000000 exceeds 2147483647 and gives the default instead of being cut to 32 bits.
    const auto* value = std::get_if<int64_t>(&entry->value);
    if (value == nullptr || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
        WarnUnreadable(key, file_, EntryType::Int);
        return defaultValue;
    }
    return static_cast<int32_t>(*value);
}

float PersistentStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto entry = OfType(Find(key), key, file_, EntryType::Float);
    if (!entry) return defaultValue;
    const auto* value = std::get_if<double>(&entry->value);
    // The check is made on the float: a stored 1e300 is finite as a double but not as a float, so
    // the default is returned.
    if (value == nullptr || !std::isfinite(static_cast<float>(*value))) {
        WarnUnreadable(key, file_, EntryType::Float);
        return defaultValue;
    }
    return static_cast<float>(*value);
}

std::string PersistentStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto entry = OfType(Find(key), key, file_, EntryType::String);
    auto* value = entry ? std::get_if<std::string>(&entry->value) : nullptr;
    return value != nullptr ? std::move(*value) : std::string(defaultValue);
}

bool PersistentStore::HasKey(std::string_view key) const {
    const PendingChanges::Lookup pending = pending_->Find(key);
    // A buffered deletion answers false though the file may still hold the key.
    if (pending.known) return pending.entry.has_value();
    if (database_ == nullptr) return false;
    bool found = false;
    // Contains runs while the arguments are evaluated, so found is set before it is tested; a
    // failed lookup answers false whatever found holds.
    return ReportRead("look up", key, database_->Contains(key, found)) && found;
}

bool PersistentStore::DeleteKey(std::string_view key) {
    return Write("delete", key, [&](PendingChanges& p) { p.Remove(key); });
}

bool PersistentStore::DeleteAll() {
    return Write("empty the store", std::nullopt, [](PendingChanges& p) { p.RemoveAll(); });
}

}  // namespace engine
