/*
 * Adds the weapon components to the type registry, one call per class, with each class's header
 * included above. SceneObjectExt has no entry because it is a plain set of static helpers and not
 * a component.
 */
#include "game/weapons/WeaponsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/weapons/Gun.hpp"
#include "game/weapons/LethalWeapon.hpp"
#include "game/weapons/Projectile.hpp"
#include "game/weapons/Weapon.hpp"
#include "game/weapons/WeaponButton.hpp"
#include "game/weapons/WeaponInfo.hpp"
#include "game/weapons/WeaponSample.hpp"
#include "game/weapons/WeaponSnapManager.hpp"
#include "game/weapons/WeaponSnapper.hpp"

void RegisterWeaponsTypes(engine::TypeRegistry& registry) {
    registry.Add<Weapon>();
    registry.Add<LethalWeapon>();
    registry.Add<Gun>();
    registry.Add<Projectile>();
    registry.Add<WeaponSnapManager>();
    registry.Add<WeaponSnapper>();
    registry.Add<WeaponInfo>();
    registry.Add<WeaponSample>();
    registry.Add<WeaponButton>();
}
