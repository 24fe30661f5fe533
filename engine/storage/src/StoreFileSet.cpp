/*
 * Finds out why the store file could not be written and renames it and its companions out of the
 * way. The path is the only state: each call looks at the disk afresh, so an answer may be
 * outdated by the next call. MoveAside settles on one base name, its own choice or the caller's,
 * and puts each part under it with its suffix kept. It returns that base so that a later move can
 * join the same set.
 */
#include "StoreFileSet.hpp"

#include <fmt/format.h>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace engine::storage {
namespace fs = std::filesystem;
namespace {

// Counts whole seconds, so two moves within one second get the same stamp; UnusedBase tells them
// apart by number.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Appends to the file name itself, where the / operator would start a new path component: "a.db"
// and "-wal" give "a.db-wal".
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
}

// Present in any form, a dangling symbolic link included.
bool PathExists(const fs::path& path) {
    std::error_code ec;
    // A failed look, as in a folder that may not be searched, counts as absent. ec is read only
    // after the call has filled it.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// access() asks the kernel itself, so it sees read-only mounts and the immutable attribute
// even for root, for whom the mode bits mean nothing.
std::optional<std::string> Unwritable(const fs::path& path) {
    if (access(path.c_str(), W_OK) == 0) return std::nullopt;
    return fmt::format("'{}' cannot be written ({})", path.string(), SystemReason(errno));
}

std::optional<std::string> NoSpace(const fs::path& folder) {
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    // f_bfree includes the blocks reserved for root and f_bavail does not: with 100 blocks free
    // and all of them reserved, root can still write while others are told the disk is full.
    const auto freeBlocks = geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    // Some file systems report no inode count at all (f_files 0): they never run out.
    const bool noInodes = disk.f_files > 0 && disk.f_favail == 0;
    if (freeBlocks > 0 && !noInodes) return std::nullopt;
    return fmt::format("the disk holding '{}' is full ({})", folder.string(),
                       SystemReason(ENOSPC));
}

// Reports any finite limit without comparing it to the file's size. WriteProblem asks this last,
// so a more definite cause wins.
std::optional<std::string> SizeLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return fmt::format("this process may not grow files beyond {} bytes ({})", limit.rlim_cur,
                       SystemReason(EFBIG));
}

}  // namespace

std::string StoreFileSet::WriteProblem() const {
    for (std::string_view part : {kMain, kWal, kShm}) {
        if (!Exists(part)) continue;
        if (auto problem = Unwritable(Part(part))) return *problem;
    }
    // SQLite creates the -wal and -shm in this folder, so it must be writable even when the file
    // is. The path needs a folder part, which StoreOpener provides.
    const fs::path folder = file_.parent_path();
    if (auto problem = Unwritable(folder)) return *problem;
    if (auto problem = NoSpace(folder)) return *problem;
    if (auto problem = SizeLimit()) return *problem;
    return {};
}

fs::path StoreFileSet::Part(std::string_view suffix) const {
    return WithSuffix(file_, suffix);
}

bool StoreFileSet::Exists(std::string_view suffix) const {
    return PathExists(Part(suffix));
}

std::optional<std::string> StoreFileSet::NotARegularFile() const {
    std::error_code ec;
    // Follows symbolic links, unlike Exists: a link to a regular file passes, and a dangling one
    // counts as not found.
    const fs::file_status status = fs::status(file_, ec);
    switch (status.type()) {
        case fs::file_type::not_found:
        case fs::file_type::regular:
            return std::nullopt;
        case fs::file_type::directory:
            return "a folder stands where the store file belongs";
        default:
            return "something that is not a regular file stands where the store file belongs";
    }
}

// Free for every part, not just the ones moved now: a later move may reuse the name.
fs::path StoreFileSet::UnusedBase() const {
    const fs::path stamped = WithSuffix(file_, ".corrupt-" + UtcStamp());
    for (int n = 1;; ++n) {
        // The first try has no number, so the names run "stamp", "stamp-2", "stamp-3" until one is
        // free.
        const fs::path base = n == 1 ? stamped : WithSuffix(stamped, fmt::format("-{}", n));
        bool taken = false;
        for (std::string_view part : {kMain, kWal, kShm, kJournal}) {
            taken = taken || PathExists(WithSuffix(base, part));
        }
        if (!taken) return base;
    }
}

std::optional<fs::path> StoreFileSet::MoveAside(std::initializer_list<std::string_view> parts,
                                                std::string& error, const fs::path& base) const {
    const fs::path target = base.empty() ? UnusedBase() : base;
    // Two passes put the file itself last whatever order the caller used: {kMain, kWal, kShm} is
    // moved as -wal, -shm, file. If a companion cannot be moved, the file therefore stays in
    // place, though parts moved before the failure are not moved back.
    std::vector<std::string_view> order;
    for (std::string_view part : parts) {
        if (part != kMain) order.push_back(part);
    }
    for (std::string_view part : parts) {
        if (part == kMain) order.push_back(part);
    }
    for (std::string_view part : order) {
        if (!Exists(part)) continue;
        std::error_code ec;
        // rename() would silently replace an existing target. This matters most for a base passed
        // in by the caller, which UnusedBase has not checked in this call.
        if (PathExists(WithSuffix(target, part))) ec = std::make_error_code(std::errc::file_exists);
        if (!ec) fs::rename(Part(part), WithSuffix(target, part), ec);
        if (ec) {
            error = fmt::format("could not rename '{}' to '{}': {}", Part(part).string(),
                                WithSuffix(target, part).string(), ec.message());
            return std::nullopt;
        }
    }
    // Absent parts are skipped, so the name comes back even when there was nothing to move.
    return target;
}

}  // namespace engine::storage
