#pragma once
// The game's shipped assets/ folder and project settings, for benchmarks that build their
// worlds from the real templates. Each call reads the settings file anew; a benchmark
// loads them once, in its fixture, before timing.

#include <filesystem>
#include <string_view>

#include "engine/data/ProjectSettings.hpp"

namespace bench {

/// The repository's assets/ folder.
std::filesystem::path ShippedAssetsRoot();
/// The shipped project settings; throws when they do not load.
engine::ProjectSettings LoadShippedProjectSettings();
/// The number of a layer the settings name; throws when they name none so.
int RequireLayer(const engine::ProjectSettings& project, std::string_view name);

}  // namespace bench
