/*
 * Registers the level, storage, loop and reaction types with the registry the caller hands in.
 * LevelAsset goes in ahead of PrefabBasedLevelAsset, which derives from it and is described in its
 * own right.
 */
#include "template/flow/FlowTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/flow/PrefabBasedLevelAsset.hpp"
#include "template/flow/StateDrivenComponents.hpp"

namespace Mirefold {

void RegisterFlowTypes(engine::TypeRegistry& registry) {
    registry.Add<LevelController>();
    registry.Add<LevelAsset>();
    registry.Add<PrefabBasedLevelAsset>();
    registry.Add<LevelStorage>();
    registry.Add<CoroutineRunner>();
    registry.Add<StateGameController>();
    registry.Add<GameOverUI>();
    registry.Add<StateUIController>();
    registry.Add<StateBasedGameLoopManager>();
    registry.Add<StateBasedLevelEndSoundFX>();
    registry.Add<StateBasedWinParticleController>();
}

}  // namespace Mirefold
