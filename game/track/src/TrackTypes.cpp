/*
 * Adds the track's component classes to the type registry, one call per class. The class is passed
 * only as a template argument, so its header has to be among the includes above. A new track
 * component therefore needs two edits here: its include and its own Add call.
 */
#include "game/track/TrackTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/track/BatteriesGenerator.hpp"
#include "game/track/Battery.hpp"
#include "game/track/Boss.hpp"
#include "game/track/BossJumping.hpp"
#include "game/track/BossTrigger.hpp"
#include "game/track/BrickWall.hpp"
#include "game/track/CollectableWeapon.hpp"
#include "game/track/DeadlyObstacle.hpp"
#include "game/track/Oscillator.hpp"
#include "game/track/RemoveAfter.hpp"
#include "game/track/RobotObstacle.hpp"
#include "game/track/Rotator.hpp"
#include "game/track/TestTorque.hpp"

void RegisterTrackTypes(engine::TypeRegistry& registry) {
    registry.Add<Battery>();
    registry.Add<BatteriesGenerator>();
    registry.Add<BrickWall>();
    registry.Add<DeadlyObstacle>();
    registry.Add<CollectableWeapon>();
    registry.Add<Rotator>();
    registry.Add<Oscillator>();
    registry.Add<TestTorque>();
    registry.Add<RobotObstacle>();
    registry.Add<RemoveAfter>();
    registry.Add<Boss>();
    registry.Add<BossJumping>();
    registry.Add<BossTrigger>();
}
