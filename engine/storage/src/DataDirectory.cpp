#include "engine/storage/DataDirectory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

}  // namespace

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
