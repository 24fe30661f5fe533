#pragma once
// Paths written in data files are resolved strictly inside the assets root: a data file
// must not be able to make the game read arbitrary files on the machine.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::audio {

/// `root / relative` when `relative` is a plain relative path that stays inside the root
/// (no root name or leading '/', no ".." step); otherwise false with `error` set.
bool ResolveAssetPath(const std::filesystem::path& root, std::string_view relative,
                      std::filesystem::path& out, std::string& error);

}  // namespace engine::audio
