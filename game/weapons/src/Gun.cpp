#include "game/weapons/Gun.hpp"

#include "engine/data/Instantiate.hpp"

void Gun::Describe(engine::TypeBuilder<Gun>& t) {
    t.Field("barrel", &Gun::barrel, "muzzle transform; projectiles start at its position");
    t.Field("cannonBall", &Gun::cannonBall, "projectile template").Required();
}

void Gun::Fire(engine::Vector3 direction) {
    if (!cannonBall) return;
    // Without a barrel the shot leaves from the gun's own position.
    const auto from = barrel ? barrel->Position() : GetTransform().Position();
    engine::Instantiate(GetWorld(), *cannonBall, from, engine::Quaternion::LookRotation(direction));
}
