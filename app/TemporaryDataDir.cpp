#include "TemporaryDataDir.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace app {

TemporaryDataDir::TemporaryDataDir() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error_ = "no temporary folder for this run's store: " + ec.message();
        return;
    }
    // mkdtemp picks a name no other run has, atomically: two runs at once never share a store.
    std::string pattern = (base / "whirlrun-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder for this run's store in '" + base.string() +
                 "': " + std::strerror(errno);
        return;
    }
    path_ = pattern;
}

TemporaryDataDir::~TemporaryDataDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace app
