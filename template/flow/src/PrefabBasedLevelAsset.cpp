#include "template/flow/PrefabBasedLevelAsset.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"

namespace Mirefold {

LevelController* PrefabBasedLevelAsset::LoadLevelImmediately(engine::World& world) {
    if (!levelPrefab.IsSet()) {
        engine::Log::Errorf("PrefabBasedLevelAsset", "level '{}' has no levelPrefab", Name());
        return nullptr;
    }
    std::vector<std::string> problems;
    const engine::ObjectTemplate* prefab = levelPrefab.Load(&problems);
    if (!prefab) {
        engine::Log::Errorf("PrefabBasedLevelAsset", "level '{}' cannot load {}:", Name(),
                            levelPrefab.Path());
        for (const std::string& problem : problems)
            engine::Log::Error("PrefabBasedLevelAsset", problem);
        return nullptr;
    }
    engine::SceneObject& root = engine::Instantiate(world, *prefab);
    if (auto* controller = root.GetComponent<LevelController>()) return controller;
    engine::Log::Errorf("PrefabBasedLevelAsset", "the root of '{}' carries no LevelController",
                        prefab->Path());
    world.Destroy(root);
    return nullptr;
}

std::unique_ptr<LevelAsset::IAsyncLevelLoad> PrefabBasedLevelAsset::LoadLevelAsync(engine::World& world) {
    // A failed load is also reported as finished, so callers must test the controller for null.
    return std::make_unique<AsyncLevelLoad>(LoadLevelImmediately(world));
}

void PrefabBasedLevelAsset::UnLoadLevelImmediately(LevelController& level) {
    level.GetWorld().Destroy(level.Owner());
}

std::unique_ptr<LevelAsset::IAsyncLevelUnload> PrefabBasedLevelAsset::UnLoadLevelAsync(LevelController& level) {
    UnLoadLevelImmediately(level);
    return std::make_unique<AsyncLevelUnload>();
}

}  // namespace Mirefold
