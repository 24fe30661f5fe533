/*
 * Gives the character that touches it a change of spinning speed and weapon size, spawns an effect
 * and then removes itself. The CharacterState must sit on the same object as the collider; other
 * touchers leave the battery in place.
 */
#include "game/track/Battery.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/CharacterState.hpp"

void Battery::Describe(engine::TypeBuilder<Battery>& t) {
    t.Field("addSpeedAmount", &Battery::addSpeedAmount, "added to the character's spinning speed (signed)");
    t.Field("addWeaponSizeAmount", &Battery::addWeaponSizeAmount, "added to each weapon's size (signed)");
    t.Field("collectVFX", &Battery::collectVFX, "effect spawned on pickup");
    t.Field("particleSpawnPos", &Battery::particleSpawnPos, "where the effect appears");
}

void Battery::OnTriggerEntered(engine::Collider& other) {
    if (collected_) return;
    auto* character = other.Owner().GetComponent<CharacterState>();
    if (!character) return;
    // Set before the effects, because the object lasts until the end of the frame and another
    // contact must not pay out twice.
    collected_ = true;
    character->ChangeSpinningSpeed(addSpeedAmount);
    character->ChangeWeaponSize(addWeaponSizeAmount);
    if (collectVFX) {
        const auto at = particleSpawnPos ? particleSpawnPos->Position() : GetTransform().Position();
        engine::Instantiate(GetWorld(), *collectVFX, at, engine::Quaternion::Identity());
    }
    GetWorld().Destroy(Owner());
}
