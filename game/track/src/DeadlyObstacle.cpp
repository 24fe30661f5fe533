/*
 * Checks each entering object for a projectile and for a Health, independently of each other. It
 * keeps no record of earlier touches, so a fighter that leaves and enters again is hit again.
 */
#include "game/track/DeadlyObstacle.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/Health.hpp"
#include "game/weapons/Projectile.hpp"

void DeadlyObstacle::Describe(engine::TypeBuilder<DeadlyObstacle>& t) {
    t.Field("force", &DeadlyObstacle::force, "knock-back handed to the Health it hits");
    t.Field("cannonBallImpactVFX", &DeadlyObstacle::cannonBallImpactVFX, "effect where a projectile is stopped");
}

void DeadlyObstacle::OnTriggerEntered(engine::Collider& other) {
    auto& toucher = other.Owner();
    if (toucher.GetComponent<Projectile>()) {
        if (cannonBallImpactVFX)
            engine::Instantiate(GetWorld(), *cannonBallImpactVFX, toucher.GetTransform().Position(),
                                engine::Quaternion::LookRotation({0, 0, -1}));
        GetWorld().Destroy(toucher);
    }
    // The blow lands at the point of the fighter's collider nearest to the obstacle's position.
    if (auto* health = toucher.GetComponent<Health>())
        health->Hit(kDamage, force, other.ClosestPoint(GetTransform().Position()));
}
