/*
 * Adds the player module's fifteen component types to the registry passed in, which
 * RegisterGameTypes shares with the weapons and track modules.
 */
#include "game/player/PlayerTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/player/BossHumanoidController.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/CharacterJumping.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/FightingCam.hpp"
#include "game/player/Health.hpp"
#include "game/player/HumanoidBody.hpp"
#include "game/player/HumanoidController.hpp"
#include "game/player/Level.hpp"
#include "game/player/MyCanvasController.hpp"
#include "game/player/PointerRelocator.hpp"
#include "game/player/PositionClamping.hpp"
#include "game/player/RunningCam.hpp"
#include "game/player/UpgradeButton.hpp"

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    registry.Add<CharacterState>();
    registry.Add<CharacterMovement>();
    registry.Add<PointerRelocator>();
    registry.Add<PositionClamping>();
    registry.Add<CharacterJumping>();
    // The plain body is registered as well as HumanoidController, which builds on it and calls its
    // OnStart.
    registry.Add<HumanoidBody>();
    registry.Add<HumanoidController>();
    registry.Add<BossHumanoidController>();
    registry.Add<Level>();
    registry.Add<Health>();
    registry.Add<CameraController>();
    registry.Add<RunningCam>();
    registry.Add<FightingCam>();
    registry.Add<MyCanvasController>();
    registry.Add<UpgradeButton>();
}
