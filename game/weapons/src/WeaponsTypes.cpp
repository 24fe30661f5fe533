#include "game/weapons/WeaponsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/weapons/Gun.hpp"
#include "game/weapons/LethalWeapon.hpp"
#include "game/weapons/Projectile.hpp"
#include "game/weapons/Weapon.hpp"

void RegisterWeaponsTypes(engine::TypeRegistry& registry) {
    registry.Add<Weapon>();
    registry.Add<LethalWeapon>();
    registry.Add<Gun>();
    registry.Add<Projectile>();
}
