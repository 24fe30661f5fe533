/*
 * Holds the steps that Boss and RobotObstacle share, as free functions without state of their own.
 * The callers pass in their parts, and a null animator, body or weapon entry is skipped.
 */
#include "game/track/FighterParts.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/Health.hpp"
#include "game/player/HumanoidBody.hpp"
#include "game/player/PositionClamping.hpp"
#include "game/weapons/Weapon.hpp"

namespace FighterParts {

void StartSpinning(engine::Animator* arms, const std::vector<engine::Ref<Weapon>>& weapons) {
    if (arms) {
        arms->SetEnabled(true);
        arms->SetBool("isSpinningArms", true);
    }
    for (auto& weapon : weapons)
        if (weapon) weapon->SetTrailEnable(true);
}

// The index comes from animation data, so it is checked against the list first: with two weapons
// only 0 and 1 fire. Without a body the shot follows the weapon's own forward.
void Fire(const std::vector<engine::Ref<Weapon>>& weapons, int whichArm, const engine::Transform* body) {
    if (whichArm < 0 || whichArm >= static_cast<int>(weapons.size())) return;
    auto& weapon = weapons[static_cast<size_t>(whichArm)];
    if (!weapon) return;
    weapon->Fire(body ? body->Forward() : weapon->GetTransform().Forward());
}

void StopFighting(engine::SceneObject& fighter) {
    auto& world = fighter.GetWorld();
    if (auto* collider = fighter.GetComponent<engine::Collider>()) world.Destroy(*collider);
    if (auto* clamping = fighter.GetComponent<PositionClamping>()) world.Destroy(*clamping);
}

void StopSpinningForVictory(engine::SceneObject& fighter, engine::Animator* arms, HumanoidBody* body,
                            const std::vector<engine::Ref<Weapon>>& weapons) {
    // Only the flag is cleared; the animator stays enabled until the caller's victory turn is
    // finished.
    if (arms) arms->SetBool("isSpinningArms", false);
    if (body) {
        body->SetRunInteger(0);
        body->Win();
    }
    if (auto* health = fighter.GetComponent<Health>()) health->SetHealthBarActive(false);
    for (auto& weapon : weapons)
        if (weapon) weapon->SetTrailEnable(false);
}

}  // namespace FighterParts
