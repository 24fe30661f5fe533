#include "AssetPath.hpp"

#include <fmt/format.h>

namespace engine::audio {

bool ResolveAssetPath(const std::filesystem::path& root, std::string_view relative,
                      std::filesystem::path& out, std::string& error) {
    const std::filesystem::path path(relative);
    if (relative.empty()) {
        error = "the file name is empty";
        return false;
    }
    if (path.has_root_name() || path.has_root_directory()) {
        error = fmt::format("'{}' is not a path relative to the assets folder", relative);
        return false;
    }
    for (const auto& part : path) {
        if (part == "..") {
            error = fmt::format("'{}' steps outside the assets folder with '..'", relative);
            return false;
        }
    }
    out = root / path;
    return true;
}

}  // namespace engine::audio
