#include "game/track/CollectableWeapon.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/CharacterState.hpp"
#include "game/weapons/Weapon.hpp"

void CollectableWeapon::Describe(engine::TypeBuilder<CollectableWeapon>& t) {
    t.Field("weapon", &CollectableWeapon::weapon, "the weapon holder lying on the track").Required();
}

void CollectableWeapon::OnTriggerEntered(engine::Collider& other) {
    if (collected || !weapon) return;
    if (auto* character = other.Owner().GetComponent<CharacterState>())
        collected = character->WeaponCollected(*weapon);
}
