#pragma once
// Changes the store has accepted but could not yet write to its file. Reads look here first,
// so the game sees what it wrote for the rest of the run; a later save writes them all in
// one transaction. Only the newest change of each key is kept: that is all the file needs.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "StoreDatabase.hpp"

namespace engine::storage {

class PendingChanges {
public:
    // `known` is false when no change touches the key and the file decides; a known key
    // without an entry has been deleted.
    struct Lookup {
        bool known = false;
        std::optional<StoredEntry> entry;
    };

    void Put(std::string_view key, StoredEntry entry);
    void Remove(std::string_view key);
    void RemoveAll();

    Lookup Find(std::string_view key) const;
    bool Empty() const { return changes_.empty() && !removeAll_; }
    // Keys touched, plus one for emptying the store.
    size_t Count() const { return changes_.size() + (removeAll_ ? 1 : 0); }

    // Writes every change; they are forgotten only once all of them are on disk.
    SqliteStatus SaveTo(StoreDatabase& database);

private:
    SqliteStatus Write(StoreDatabase& database) const;

    std::map<std::string, std::optional<StoredEntry>, std::less<>> changes_;
    bool removeAll_ = false;  // applied before the changes: they all came after it
};

}  // namespace engine::storage
