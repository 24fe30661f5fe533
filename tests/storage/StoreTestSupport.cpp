#include "StoreTestSupport.hpp"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace storetest {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "whirlrun-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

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
    std::sort(found.begin(), found.end());
    return found;
}

void ChildChecks::Expect(bool condition, const std::string& what) {
    if (!condition) failures_ += what + "\n";
}

ChildProcess::ChildProcess(const std::function<std::string(int reportFd)>& body) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        close(channel[0]);
        const std::string report = body(channel[1]);
        const ssize_t written = write(channel[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(channel[1]);
    reportFd_ = channel[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        Kill();
        Wait();
    }
}

void ChildProcess::Kill() {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

std::string ChildProcess::Read(size_t size) {
    std::string bytes(size, '\0');
    size_t done = 0;
    for (ssize_t n; done < size && (n = read(reportFd_, bytes.data() + done, size - done)) > 0;) {
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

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
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace storetest
