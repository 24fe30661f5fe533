#include "engine/storage/PersistentStore.hpp"

#include <cmath>
#include <limits>

#include "StoreDatabase.hpp"
#include "StoreOpener.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace fs = std::filesystem;
using storage::EntryType;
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
bool Report(std::string_view action, std::string_view key, const fs::path& file,
            const SqliteStatus& status) {
    if (!status.Ok()) {
        Log::Errorf(kSource, "could not {} {:?} in {}: {}", action, key, Where(file),
                    status.message);
    }
    return status.Ok();
}

SqliteStatus NoDatabase() {
    return {1, "the store has no database"};
}

// The entry under `key` when it holds a value of the wanted type.
std::optional<StoredEntry> Lookup(StoreDatabase* database, const fs::path& file,
                                  std::string_view key, EntryType wanted) {
    if (database == nullptr) return std::nullopt;
    storage::LookupResult result = database->Find(key);
    if (!Report("read", key, file, result.status) || !result.entry) return std::nullopt;
    if (result.entry->type != wanted) {
        Log::Warningf(kSource, "{:?} in {} holds a {:?} entry, not {}: reading the default", key,
                      Where(file), result.entry->tag, storage::TypeTag(wanted));
        return std::nullopt;
    }
    return std::move(result.entry);
}

void WarnUnreadable(std::string_view key, const fs::path& file, EntryType type) {
    Log::Warningf(kSource, "{:?} in {} holds {} entry this build cannot read: reading the default",
                  key, Where(file), type == EntryType::Int ? "an int" : "a float");
}

}  // namespace

std::unique_ptr<PersistentStore> PersistentStore::Open(const fs::path& file) {
    storage::StoreOpener opener(file);
    if (std::unique_ptr<StoreDatabase> database = opener.Open()) {
        return std::unique_ptr<PersistentStore>(
            new PersistentStore(std::move(database), opener.File()));
    }
    Log::Errorf(kSource,
                "keeping values in memory only for this run: nothing will be saved to '{}'",
                file.string());
    return OpenInMemory();
}

std::unique_ptr<PersistentStore> PersistentStore::OpenInMemory() {
    return std::unique_ptr<PersistentStore>(
        new PersistentStore(storage::StoreOpener::OpenInMemory(), {}));
}

PersistentStore::PersistentStore(std::unique_ptr<StoreDatabase> database, fs::path file)
    : database_(std::move(database)), file_(std::move(file)) {}

PersistentStore::~PersistentStore() = default;

template <typename Operation>
bool PersistentStore::Write(std::string_view action, std::string_view key, Operation operation) {
    return Report(action, key, file_, database_ != nullptr ? operation() : NoDatabase());
}

bool PersistentStore::IsReadOnly() const {
    return database_ == nullptr || database_->IsReadOnly();
}

bool PersistentStore::SetInt(std::string_view key, int32_t value) {
    return Write("save", key, [&] { return database_->PutInt(key, value); });
}

bool PersistentStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Errorf(kSource, "refusing to save {:?} in {}: {} is not a finite number", key,
                    Where(file_), value);
        return false;
    }
    return Write("save", key, [&] { return database_->PutReal(key, value); });
}

bool PersistentStore::SetString(std::string_view key, std::string_view value) {
    return Write("save", key, [&] { return database_->PutText(key, value); });
}

int32_t PersistentStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const std::optional<StoredEntry> entry = Lookup(database_.get(), file_, key, EntryType::Int);
    if (!entry) return defaultValue;
    const auto* value = std::get_if<int64_t>(&entry->value);
    if (value == nullptr || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
        WarnUnreadable(key, file_, EntryType::Int);
        return defaultValue;
    }
    return static_cast<int32_t>(*value);
}

float PersistentStore::GetFloat(std::string_view key, float defaultValue) const {
    const std::optional<StoredEntry> entry = Lookup(database_.get(), file_, key, EntryType::Float);
    if (!entry) return defaultValue;
    const auto* value = std::get_if<double>(&entry->value);
    if (value == nullptr || !std::isfinite(static_cast<float>(*value))) {
        WarnUnreadable(key, file_, EntryType::Float);
        return defaultValue;
    }
    return static_cast<float>(*value);
}

std::string PersistentStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<StoredEntry> entry = Lookup(database_.get(), file_, key, EntryType::String);
    auto* value = entry ? std::get_if<std::string>(&entry->value) : nullptr;
    return value != nullptr ? std::move(*value) : std::string(defaultValue);
}

bool PersistentStore::HasKey(std::string_view key) const {
    bool found = false;
    const SqliteStatus status =
        database_ != nullptr ? database_->Contains(key, found) : NoDatabase();
    return Report("look up", key, file_, status) && found;
}

bool PersistentStore::DeleteKey(std::string_view key) {
    return Write("delete", key, [&] { return database_->Remove(key); });
}

bool PersistentStore::DeleteAll() {
    const SqliteStatus status = database_ != nullptr ? database_->RemoveAll() : NoDatabase();
    if (!status.Ok()) Log::Errorf(kSource, "could not empty {}: {}", Where(file_), status.message);
    return status.Ok();
}

}  // namespace engine
