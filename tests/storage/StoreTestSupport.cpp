/*
 * Backs the storage tests with scratch folders, forked children and faults made through real
 * system calls. A child's text travels over a pipe: the constructor forks and runs the body, Read
 * takes bytes while it works, and Wait drains the rest before reaping. Changes that stick to a
 * whole process, such as dropping root or entering a mount namespace, belong in such a child, so
 * the test runner keeps its own state. SetWritable may leave immutable flags behind, and
 * TempFolder clears them before deleting its tree.
 */
#include "StoreTestSupport.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace storetest {
namespace {

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The immutable attribute, where the file system and our privileges allow it.
bool SetImmutable(const fs::path& path, bool immutable, std::string& error) {
    // Read-only access is enough for the attribute ioctls, and an immutable file could not be
    // opened for writing anyway. O_NONBLOCK keeps a FIFO from blocking the open, and O_NOFOLLOW
    // makes a symlink fail instead of changing its target.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        error = SystemError("cannot open " + path.string());
        return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only the immutable bit changes; the other flags go back as they were read.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // The message is built before close, which could change errno.
    if (!done) error = SystemError("cannot change the attributes of " + path.string());
    close(fd);
    return done;
}

// Best effort, since it runs from a destructor: errors are dropped. Without root there is nothing
// to clear, because SetWritable then uses mode bits. The folder itself comes first, as an
// immutable directory refuses to have its entries removed.
void ClearImmutableUnder(const fs::path& folder) {
    std::string ignored;
    std::error_code ec;
    if (geteuid() != 0) return;
    SetImmutable(folder, false, ignored);
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink()) SetImmutable(it->path(), false, ignored);
    }
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "whirlrun-store-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real path only after
    // this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    ClearImmutableUnder(path_);
    std::error_code ec;
    // A folder left without owner write permission would block the removal of its entries. The
    // error_code overloads keep file system errors from throwing out of the destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

void ChildChecks::Expect(bool condition, const std::string& what) {
    // One line per failure, so an empty string means that every check passed.
    if (!condition) failures_ += what + "\n";
}

ChildProcess::ChildProcess(const std::function<std::string(int reportFd)>& body) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Each side closes the end it does not use. The parent must drop its write end, or its
        // reads would never see end of file after the child exits.
        close(channel[0]);
        const std::string report = body(channel[1]);
        const ssize_t written = write(channel[1], report.data(), report.size());
        // Status 0 means the whole report went out in this one write; Wait turns that into
        // exitedNormally.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(channel[1]);
    reportFd_ = channel[0];
}

ChildProcess::~ChildProcess() {
    // pid_ stays positive until Wait has run. Killing first keeps Wait from blocking on a child
    // that would not end by itself.
    if (pid_ > 0) {
        Kill();
        Wait();
    }
}

void ChildProcess::Kill() {
    // The guard matters because pid_ is -1 after Wait, and kill with -1 signals every process the
    // caller may signal.
    if (pid_ > 0) kill(pid_, SIGKILL);
}

// A pipe may deliver fewer bytes than asked, hence the loop. Bytes taken here are gone from the
// report that Wait returns later.
std::string ChildProcess::Read(size_t size) {
    std::string bytes(size, '\0');
    size_t done = 0;
    for (ssize_t n; done < size && (n = read(reportFd_, bytes.data() + done, size - done)) > 0;) {
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

// Call it once: it closes the pipe and sets pid_ to -1. The pipe is drained before waitpid because
// a child with a report larger than the pipe's buffer blocks in write until someone reads, and
// both sides would wait forever. A child ended by SIGKILL gives exitedNormally false.
ChildResult ChildProcess::Wait() {
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(reportFd_, buffer, sizeof buffer)) > 0;) {
        result.report.append(buffer, static_cast<size_t>(n));
    }
    close(reportFd_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    result.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

ChildResult RunInChild(const std::function<std::string()>& body) {
    return ChildProcess([&](int) { return body(); }).Wait();
}

bool DropRootPrivileges() {
    if (geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    // The order is fixed: once setuid has given up root, the process may no longer change its
    // groups.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}


std::string MountPrivateTmpfs(const fs::path& folder, const std::string& size) {
    if (unshare(CLONE_NEWNS) != 0) return SystemError("no private mount namespace");
    // A new namespace can inherit shared propagation, so without this recursive change the tmpfs
    // could show up in the parent's mounts too.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return SystemError("cannot make the mounts private");
    }
    const std::string options = "size=" + size;
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return SystemError("cannot mount a tmpfs");
    }
    return "";
}

std::string RemountReadOnly(const fs::path& folder, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    if (mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0) {
        return SystemError(std::string("cannot remount ") + (readOnly ? "read-only" : "writable"));
    }
    return "";
}

std::string FillDisk(const fs::path& filler) {
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return SystemError("cannot create " + filler.string());
    const std::string chunk(4096, 'x');
    // Each size repeats until a write falls short, then halves: 4096, 2048, down to 1. The small
    // sizes use up what a full chunk could not. A one-byte write cannot be partial, so the loop
    // ends on a failed write and errno tells why.
    for (size_t size = chunk.size(); size > 0; size /= 2) {
        while (write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full ? "" : SystemError("filling the disk stopped short");
}

std::string SetWritable(const fs::path& path, bool writable) {
    // Root ignores mode bits, so only the immutable flag stops it. Without root, both write bits
    // go and both come back: 0644 becomes 0444, then 0664.
    if (geteuid() == 0) {
        std::string error;
        return SetImmutable(path, !writable, error) ? "" : error;
    }
    std::error_code ec;
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write;
    fs::permissions(path, write, writable ? fs::perm_options::add : fs::perm_options::remove,
                    ec);
    return ec ? "cannot change the mode of " + path.string() + ": " + ec.message() : "";
}

bool PassesIntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails here, instead of becoming a new empty
    // database that would pass.
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                   SQLITE_OK;
    // A sound database yields a single row, "ok"; otherwise the first row describes a problem.
    ok = ok && sqlite3_step(statement) == SQLITE_ROW &&
         std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) ==
             "ok";
    // Runs on every path: finalizing null does nothing, and a failed open can still leave a handle
    // to close. The statement goes first, since sqlite3_close refuses while one is open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

}  // namespace storetest
