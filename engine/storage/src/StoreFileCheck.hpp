#pragma once
// What a store file turns out to be when a connection first reads it: SQLite's own check
// and the marks the store leaves in its files decide, never a failure of the disk.

#include <string>

#include "SqliteConnection.hpp"

namespace engine::storage {

enum class Verdict {
    Usable,       // a store of this version
    Empty,        // no store yet: a new, zero-byte or schema-less file
    NotWritable,  // SQLite needs a write, or met an I/O error: try reading only
    Corrupt,      // SQLite finds it damaged, or it is not ours: to be moved aside
    Unavailable,  // locked, out of memory or unreadable: leave the file alone
};

struct StoreFileCheck {
    Verdict verdict = Verdict::Unavailable;
    std::string reason;  // empty for Usable and Empty
};

// Sets the connection up for judging (busy timeout, hardening against a crafted schema, no
// checkpoint on close) and judges the file it is open on.
StoreFileCheck CheckStoreFile(SqliteConnection& connection);

}  // namespace engine::storage
