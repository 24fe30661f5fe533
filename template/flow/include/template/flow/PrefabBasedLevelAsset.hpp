#pragma once
/// PrefabBasedLevelAsset: a level made by instantiating an object template whose root
/// carries the level's LevelController. The template is read and checked when the level
/// is first loaded, not with the level list, so a game starts as fast with a hundred
/// levels as with one (`whirlrun validate` checks every file all the same). Loading
/// happens inside the call (the poll objects report finished at once); unloading destroys
/// the level's root at the end of the frame.

#include "engine/core/AssetLink.hpp"
#include "engine/data/ObjectTemplate.hpp"
#include "template/flow/LevelAsset.hpp"

namespace Mirefold {

class PrefabBasedLevelAsset : public LevelAsset {
    WHIRL_TYPE(PrefabBasedLevelAsset, LevelAsset)

public:
    static void Describe(engine::TypeBuilder<PrefabBasedLevelAsset>& t) {
        t.Field("levelPrefab", &PrefabBasedLevelAsset::levelPrefab, "template whose root has a LevelController").Required();
    }

    engine::AssetLink<engine::ObjectTemplate> levelPrefab;

    bool CanBeLoadedImmediately() override { return true; }
    bool CanBeUnloadedImmediately() override { return true; }
    /// The new instance's controller; null (logged) when the template cannot be loaded or
    /// its root has no LevelController (the instance is removed again).
    LevelController* LoadLevelImmediately(engine::World& world) override;
    std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(engine::World& world) override;
    void UnLoadLevelImmediately(LevelController& level) override;
    std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(LevelController& level) override;

private:
    class AsyncLevelLoad : public IAsyncLevelLoad {
    public:
        explicit AsyncLevelLoad(LevelController* instance) : prefab(instance) {}
        bool Finished() override { return true; }
        float GetProgress() override { return 1.0f; }
        LevelController* GetLevelController() override { return prefab.Get(); }

    private:
        engine::Ref<LevelController> prefab;  // the new instance, not the template
    };
    class AsyncLevelUnload : public IAsyncLevelUnload {
    public:
        bool Finished() override { return true; }
        float GetProgress() override { return 1.0f; }
    };
};

}  // namespace Mirefold
