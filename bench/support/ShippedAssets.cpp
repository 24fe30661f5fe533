/*
 * Locates assets from this source's compile-time path, and turns failed settings loads and unknown
 * layers into exceptions.
 */
#include "ShippedAssets.hpp"

#include <stdexcept>
#include <string>

#include "engine/data/AssetDatabase.hpp"

namespace bench {

std::filesystem::path ShippedAssetsRoot() {
    // Three parents drop the file name, support and bench, leaving the repository root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

engine::ProjectSettings LoadShippedProjectSettings() {
    engine::ProjectSettings project;
    if (!engine::LoadProjectSettings(ShippedAssetsRoot() / engine::AssetDatabase::kSettingsFile, project))
        throw std::runtime_error("the shipped project settings do not load");
    return project;
}

int RequireLayer(const engine::ProjectSettings& project, std::string_view name) {
    const int layer = project.LayerIndex(name);
    // A negative index means no such layer; 0 is accepted.
    if (layer < 0) throw std::runtime_error("no layer " + std::string(name) + " in the shipped settings");
    return layer;
}

}  // namespace bench
