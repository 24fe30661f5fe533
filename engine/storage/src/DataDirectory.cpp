#include "engine/storage/DataDirectory.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Log.hpp"

namespace engine {
namespace fs = std::filesystem;
namespace {

// An unset variable and an empty one mean the same: "not configured".
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

fs::path HomeFolder() {
    if (const char* home = Variable("HOME")) return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return ec ? fs::path(".") : current;
}

fs::path Absolute(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = folder.empty() ? fs::current_path(ec) : fs::absolute(folder, ec);
    return ec ? folder : absolute.lexically_normal();
}

// Why no file can be created in the folder, if so. Creating one is the only test that sees
// everything: modes, read-only mounts, the immutable attribute, file systems such as /proc.
std::optional<std::string> CannotHoldFiles(const fs::path& folder) {
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "it is not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "cannot create it (" + ec.message() + ")";
    const fs::path probe = folder / (".whirlrun-probe-" + std::to_string(getpid()));
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        // Out of space is a state of the disk, not of the folder: the store copes with it.
        if (error == ENOSPC || error == EDQUOT) return std::nullopt;
        return "cannot create files in it (" +
               std::error_code(error, std::generic_category()).message() + ")";
    }
    close(fd);
    fs::remove(probe, ec);
    return std::nullopt;
}

}  // namespace

ResolvedDataDirectory ResolveDataDirectory(const std::optional<std::string>& requested) {
    ResolvedDataDirectory resolved;
    resolved.folder = Absolute(requested ? fs::path(*requested) : DefaultDataDirectory());
    const std::optional<std::string> problem = CannotHoldFiles(resolved.folder);
    resolved.usable = !problem;
    if (!problem) return resolved;
    if (requested) {
        resolved.error = fmt::format("the data folder '{}' cannot be used: {}",
                                     resolved.folder.string(), *problem);
    } else {
        Log::Warningf("store",
                      "the default data folder '{}' cannot be used: {}; nothing will be saved "
                      "this run (choose another with --data-dir or WHIRLRUN_DATA_DIR)",
                      resolved.folder.string(), *problem);
    }
    return resolved;
}

fs::path DefaultDataDirectory() {
    if (const char* dataDir = Variable("WHIRLRUN_DATA_DIR")) return dataDir;
    if (const char* xdg = Variable("XDG_DATA_HOME");
        xdg != nullptr && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "whirlrun";
    }
    return HomeFolder() / ".local" / "share" / "whirlrun";
}

fs::path StoreFileIn(const fs::path& dataDirectory) {
    return dataDirectory / "store.sqlite3";
}

}  // namespace engine
