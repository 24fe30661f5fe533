#pragma once
/// Notices files that were added, changed or removed under a folder by comparing each
/// file's modification time and size with the previous look (polling: no platform
/// notifications, no extra dependency). Owns only its last listing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app {

class FileWatcher {
public:
    /// Takes the first listing now: only later changes are reported.
    explicit FileWatcher(std::filesystem::path root);

    /// Files (relative to the root, '/' separators, sorted) that differ from the previous
    /// call; empty when nothing changed. A folder that cannot be read lists as empty.
    std::vector<std::string> Changes();

    const std::filesystem::path& Root() const { return root_; }

private:
    struct Stamp {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    using Listing = std::map<std::string, Stamp>;
    Listing List() const;

    std::filesystem::path root_;
    Listing known_;
};

}  // namespace app
