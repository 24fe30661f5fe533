/*
 * Keeps unsaved changes as one map entry per key plus a flag for emptying the whole store. Put,
 * Remove and RemoveAll only edit memory and Find answers from it. SaveTo replays it to the
 * database and clears it on success alone, so a failed save can be repeated in full.
 */
#include "PendingChanges.hpp"

namespace engine::storage {

void PendingChanges::Put(std::string_view key, StoredEntry entry) {
    changes_.insert_or_assign(std::string(key), std::move(entry));
}

void PendingChanges::Remove(std::string_view key) {
    // After emptying the store a deletion changes nothing more.
    if (removeAll_) {
        // A value put after RemoveAll must go too, or the save would bring it back.
        if (auto it = changes_.find(key); it != changes_.end()) changes_.erase(it);
        return;
    }
    changes_.insert_or_assign(std::string(key), std::nullopt);
}

void PendingChanges::RemoveAll() {
    changes_.clear();
    removeAll_ = true;
}

PendingChanges::Lookup PendingChanges::Find(std::string_view key) const {
    if (auto it = changes_.find(key); it != changes_.end()) return {true, it->second};
    // Once the store is to be emptied, an untouched key is known to be absent; the file's old
    // value must not show through.
    return {removeAll_, std::nullopt};
}

SqliteStatus PendingChanges::SaveTo(StoreDatabase& database) {
    if (Empty()) return {};
    // One change is one statement, its own transaction: the everyday path costs no more
    // than a plain write.
    const bool alone = Count() == 1;
    SqliteStatus status = alone ? SqliteStatus{} : database.Begin();
    if (status.Ok()) status = Write(database);
    if (!alone) {
        if (status.Ok()) status = database.Commit();
        if (!status.Ok()) database.Rollback();
    }
    if (status.Ok()) {
        changes_.clear();
        removeAll_ = false;
    }
    return status;
}

SqliteStatus PendingChanges::Write(StoreDatabase& database) const {
    SqliteStatus status;
    // This goes first, or it would wipe the puts that came after it.
    if (removeAll_) status = database.RemoveAll();
    for (auto it = changes_.begin(); status.Ok() && it != changes_.end(); ++it) {
        status = it->second ? database.Put(it->first, *it->second) : database.Remove(it->first);
    }
    return status;
}

}  // namespace engine::storage
