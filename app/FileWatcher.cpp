/*
 * Finds changed files by listing the folder tree and comparing it with the listing kept from the
 * call before. Each call to Changes replaces that listing, so a change is reported once.
 */
#include "FileWatcher.hpp"

#include <algorithm>
#include <system_error>

namespace app {

// List() reads root_, so root_ must stay declared before known_: members are initialised in that
// order.
FileWatcher::FileWatcher(std::filesystem::path root) : root_(std::move(root)), known_(List()) {}

FileWatcher::Listing FileWatcher::List() const {
    Listing listing;
    std::error_code ec;
    // Errors are skipped, not thrown: an editor may remove a file between listing and stat.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code statError;
        if (!it->is_regular_file(statError)) continue;
        Stamp stamp;
        stamp.modified = it->last_write_time(statError);
        stamp.size = it->file_size(statError);
        if (statError) continue;
        listing[std::filesystem::relative(it->path(), root_, statError).generic_string()] = stamp;
    }
    return listing;
}

std::vector<std::string> FileWatcher::Changes() {
    Listing now = List();
    std::vector<std::string> changed;
    for (const auto& [path, stamp] : now) {
        const auto before = known_.find(path);
        if (before == known_.end() || !(before->second == stamp)) changed.push_back(path);
    }
    for (const auto& [path, stamp] : known_)
        if (!now.contains(path)) changed.push_back(path);
    // Removed paths were appended after the others, so the list needs sorting as a whole.
    std::sort(changed.begin(), changed.end());
    known_ = std::move(now);
    return changed;
}

}  // namespace app
