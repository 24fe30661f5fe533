#pragma once
/// Where the game keeps its files on a desktop machine. Pure path arithmetic over the
/// environment: nothing here touches the disk. Paths are returned by value.

#include <filesystem>

namespace engine {

/// $WHIRLRUN_DATA_DIR if set and not empty, else $XDG_DATA_HOME/whirlrun when that is an
/// absolute path (relative values are ignored, as the XDG base directory rules say), else
/// $HOME/.local/share/whirlrun (the home folder from the password database when $HOME is
/// unset). The executable's --data-dir flag overrides all of these; the app passes it in.
std::filesystem::path DefaultDataDirectory();

/// The store file inside a data directory: "<dataDirectory>/store.sqlite3". SQLite keeps
/// "store.sqlite3-wal" and "store.sqlite3-shm" beside it while the store is open.
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDirectory);

}  // namespace engine
