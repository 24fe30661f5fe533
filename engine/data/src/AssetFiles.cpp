#include "engine/data/AssetFiles.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "FileIo.hpp"
#include "engine/core/Resources.hpp"

namespace engine {

// Anything with the name counts, so that a folder, a broken link or a link leading out of
// the folder is reported as what it is when it is read, not as a missing file.
bool DiskAssetFiles::Exists(std::string_view relativePath) const {
    std::error_code ec;
    return std::filesystem::exists(
        std::filesystem::symlink_status(root_ / std::filesystem::path(relativePath), ec));
}

AssetReadStatus DiskAssetFiles::Read(std::string_view relativePath, size_t maxBytes,
                                     std::string& out, std::string& error) const {
    std::filesystem::path file;
    switch (ResolveAssetFile(root_, relativePath, file, error)) {
        case AssetFileStatus::Ok:
            return static_cast<AssetReadStatus>(data::ReadFileLimited(file, maxBytes, out, error));
        case AssetFileStatus::Missing:
            return AssetReadStatus::Missing;
        default:
            return AssetReadStatus::Failed;
    }
}

std::string DiskAssetFiles::Problem(std::string_view relativePath) const {
    std::filesystem::path file;
    std::string error;
    return ResolveAssetFile(root_, relativePath, file, error) == AssetFileStatus::Ok ? std::string()
                                                                                     : error;
}

namespace {

// Links are listed whatever they lead to, so that reading them applies the one rule and
// reports those that leave the folder, are broken or loop. A linked folder that stays
// inside is left out: its files are listed where they really are.
bool ListsAsFile(const std::filesystem::directory_entry& entry, const std::filesystem::path& root) {
    std::error_code ec;
    if (!entry.is_symlink(ec)) return entry.is_regular_file(ec);
    if (!entry.is_directory(ec)) return true;
    const std::filesystem::path real = std::filesystem::canonical(entry.path(), ec);
    const std::filesystem::path inside =
        real.lexically_relative(std::filesystem::canonical(root, ec));
    return ec || inside.empty() || *inside.begin() == "..";
}

}  // namespace

std::vector<std::string> DiskAssetFiles::List(std::string_view folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path start =
        folder.empty() ? root_ : root_ / std::filesystem::path(folder);
    if (std::filesystem::exists(std::filesystem::symlink_status(start, ec)) &&
        !std::filesystem::is_directory(start, ec)) {
        out.emplace_back(folder);
        return out;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(start, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ListsAsFile(*it, root_))
            out.push_back(it->path().lexically_relative(root_).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool MemoryAssetFiles::Exists(std::string_view relativePath) const {
    return files_.contains(relativePath);
}

AssetReadStatus MemoryAssetFiles::Read(std::string_view relativePath, size_t maxBytes,
                                       std::string& out, std::string& error) const {
    auto it = files_.find(relativePath);
    if (it == files_.end()) {
        error = "no such file";
        return AssetReadStatus::Missing;
    }
    if (it->second.size() > maxBytes) {
        error = fmt::format("the file is larger than the limit of {} bytes", maxBytes);
        return AssetReadStatus::TooLarge;
    }
    out = it->second;
    return AssetReadStatus::Ok;
}

std::vector<std::string> MemoryAssetFiles::List(std::string_view folder) const {
    std::vector<std::string> out;
    for (const auto& [path, contents] : files_) {
        if (folder.empty() || path == folder ||
            (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/'))
            out.push_back(path);
    }
    return out;
}

}  // namespace engine
