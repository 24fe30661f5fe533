#include "engine/data/AssetFiles.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "FileIo.hpp"

namespace engine {

bool DiskAssetFiles::Exists(std::string_view relativePath) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(root_ / std::filesystem::path(relativePath), ec);
}

AssetReadStatus DiskAssetFiles::Read(std::string_view relativePath, size_t maxBytes,
                                     std::string& out, std::string& error) const {
    return static_cast<AssetReadStatus>(
        data::ReadFileLimited(root_ / std::filesystem::path(relativePath), maxBytes, out, error));
}

std::vector<std::string> DiskAssetFiles::List(std::string_view folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path start =
        folder.empty() ? root_ : root_ / std::filesystem::path(folder);
    if (std::filesystem::is_regular_file(start, ec)) {
        out.emplace_back(folder);
        return out;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(start, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            out.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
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
