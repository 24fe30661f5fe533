#pragma once
// Paths written in data files are resolved strictly inside the assets root: a data file
// must not be able to make the game read arbitrary files on the machine.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::audio {

/// The file to open for a clip's `relative` path, by the engine's one rule for asset
/// files (ResolveAssetFile: a plain relative path whose real file, links followed, is a
/// regular file inside the root); otherwise false with `error` naming the path and why.
bool ResolveAssetPath(const std::filesystem::path& root, std::string_view relative,
                      std::filesystem::path& out, std::string& error);

}  // namespace engine::audio
