#include "game/player/PlayerTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/FightingCam.hpp"
#include "game/player/Health.hpp"
#include "game/player/RunningCam.hpp"

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    registry.Add<Health>();
    registry.Add<CameraController>();
    registry.Add<RunningCam>();
    registry.Add<FightingCam>();
}
