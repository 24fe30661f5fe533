#pragma once
// Helpers for the store's tests: scratch folders, raw file bytes, child processes.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace storetest {

namespace fs = std::filesystem;

// A fresh folder under the temp directory, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::string& bytes);
// Files and folders in `folder` whose names hold ".corrupt-", sorted.
std::vector<fs::path> MovedAside(const fs::path& folder);

// Collects failed expectations inside a child process, where gtest cannot report them.
class ChildChecks {
public:
    void Expect(bool condition, const std::string& what);
    const std::string& Failures() const { return failures_; }

private:
    std::string failures_;
};

struct ChildResult {
    bool exitedNormally = false;
    std::string report;  // everything the child wrote to its report pipe
};

// A forked child running `body`, which may write to `reportFd` as it goes; what it returns
// is written there last. The child leaves by _exit, so nothing of the parent (fixtures,
// open stores) is torn down twice. A child still running at destruction is killed.
// Fork only while this process has no store open: SQLite's connections (and its per-file
// lock bookkeeping) must not be copied into a child.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<std::string(int reportFd)>& body);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Kill();
    // Blocks until the child has written `size` bytes (fewer if it ends first).
    std::string Read(size_t size);
    // Reads the report to its end, then reaps the child.
    ChildResult Wait();

private:
    int pid_ = -1;
    int reportFd_ = -1;
};

// Runs `body` in a child and waits for it; its returned text is the report.
ChildResult RunInChild(const std::function<std::string()>& body);

// Becomes the unprivileged "nobody" user when running as root, so that file permissions
// apply; returns false when that is not possible.
bool DropRootPrivileges();

// Faults the file system really produces. Each returns "" on success, else why it cannot be
// made on this machine (the caller then skips).

// Mounts a fresh tmpfs of `size` (e.g. "256k") over `folder` in a private mount namespace.
// Only in a child process: the namespace is the calling process's for good.
std::string MountPrivateTmpfs(const fs::path& folder, const std::string& size);
// Makes the mount at `folder` (from MountPrivateTmpfs) read-only or writable again.
std::string RemountReadOnly(const fs::path& folder, bool readOnly);
// Writes filler until the file system refuses another byte (ENOSPC).
std::string FillDisk(const fs::path& filler);
// Makes a file or folder refuse writes even to root (the immutable attribute), or for a
// non-root run takes its write permission away; `false` gives it back.
std::string SetWritable(const fs::path& path, bool writable);

// SQLite's own verdict on a file: PRAGMA integrity_check says "ok".
bool PassesIntegrityCheck(const fs::path& file);

}  // namespace storetest
