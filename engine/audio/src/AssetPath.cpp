/*
 * Passes a clip's path to the engine's asset file rule and, on refusal, turns the reason into a
 * message naming the path.
 */
#include "AssetPath.hpp"

#include <fmt/format.h>

#include "engine/core/Resources.hpp"

namespace engine::audio {

bool ResolveAssetPath(const std::filesystem::path& root, std::string_view relative,
                      std::filesystem::path& out, std::string& error) {
    std::string why;
    if (ResolveAssetFile(root, relative, out, why) == AssetFileStatus::Ok) return true;
    error = fmt::format("cannot read '{}': {}", relative, why);
    return false;
}

}  // namespace engine::audio
