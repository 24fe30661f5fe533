/*
 * Reads files up to a byte limit and replaces files through a temporary neighbour. Both functions
 * report failure through their return value and a message in error, and close their stream on each
 * path that opened it. The writer depends on its order of steps: write, flush, sync, close, then
 * rename.
 */
#include "FileIo.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine::data {

ReadStatus ReadFileLimited(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                           std::string& error) {
    std::error_code ec;
    // status follows symbolic links, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "no such file";
        return ReadStatus::Missing;
    }
    // Checked before fopen, because opening a pipe could block.
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file";
        return ReadStatus::Failed;
    }
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = fmt::format("cannot open: {}", std::strerror(errno));
        return ReadStatus::Failed;
    }
    // Earlier failures return with out untouched; from here on, a failure leaves it empty.
    out.clear();
    // The size is checked while reading too: the file may grow under us.
    char buffer[1 << 16];
    ReadStatus result = ReadStatus::Ok;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (n == 0) break;
        // A file of exactly maxBytes passes. With a limit of 100000, chunks of 65536 and 34464
        // bytes fit, and one more byte gives TooLarge.
        if (out.size() + n > maxBytes) {
            error = fmt::format("the file is larger than the limit of {} bytes", maxBytes);
            result = ReadStatus::TooLarge;
            break;
        }
        out.append(buffer, n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    if (result == ReadStatus::Ok && std::ferror(f)) {
        error = "read error";
        result = ReadStatus::Failed;
    }
    std::fclose(f);
    if (result != ReadStatus::Ok) out.clear();
    return result;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error) {
    std::filesystem::path temporary = file;
    // Staying in the same directory keeps the rename within one file system, where it can replace
    // the target in one step.
    temporary += ".saving";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        error = fmt::format("cannot write {}: {}", temporary.string(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    // Flushed to the disk before the rename, so a crash cannot leave the new name on
    // unwritten blocks.
    const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    // Saved now because fclose may change errno.
    const int savedErrno = errno;
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !flushed || !closed) {
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(savedErrno));
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The message is built before remove overwrites ec.
        error = fmt::format("cannot replace {}: {}", file.string(), ec.message());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine::data
