#pragma once
/// Where the game keeps its files on a desktop machine. DefaultDataDirectory and StoreFileIn
/// are path arithmetic over the environment; ResolveDataDirectory is the one call that looks
/// at the disk (it creates the folder and tries a file in it). Paths are returned by value.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// $WHIRLRUN_DATA_DIR if set and not empty, else $XDG_DATA_HOME/whirlrun when that is an
/// absolute path (relative values are ignored, as the XDG base directory rules say), else
/// $HOME/.local/share/whirlrun (the home folder from the password database when $HOME is
/// unset). The executable's --data-dir flag overrides all of these; the app passes it in.
std::filesystem::path DefaultDataDirectory();

/// The store file inside a data directory: "<dataDirectory>/store.sqlite3". SQLite keeps
/// "store.sqlite3-wal" and "store.sqlite3-shm" beside it while the store is open.
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDirectory);

/// The data folder of one run, as ResolveDataDirectory found it. A plain value.
struct ResolvedDataDirectory {
    std::filesystem::path folder;  ///< absolute
    bool usable = false;           ///< exists, is a folder and takes new files
    /// Set only when a folder given explicitly cannot be used: one line for standard error,
    /// naming the folder and the system's reason. The app then exits non-zero.
    std::string error;
};

/// `requested` is the --data-dir value: absent means DefaultDataDirectory(), "" the working
/// folder, a relative path is taken from the working folder. Creates the folder when missing
/// and checks that a file can be created in it. A full disk still counts as usable: the store
/// then reads the saved progress and keeps new progress in memory. When the default folder
/// cannot be used, a warning goes to the log and `usable` is false: the run goes on and
/// saves nothing.
ResolvedDataDirectory ResolveDataDirectory(const std::optional<std::string>& requested);

}  // namespace engine
