/*
 * Answers pointer rays with a physics cast: the finder it installs returns the owner of the
 * collider hit, or null on a miss. In a build without physics it installs nothing and returns
 * false.
 */
#include "engine/platform/PointerTargets.hpp"

#if WHIRLRUN_HAVE_PHYSICS
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#endif

namespace engine {

bool InstallPhysicsPointerTargets(World& world) {
#if WHIRLRUN_HAVE_PHYSICS
    InstallPointerTargets(world, [&world](const Ray& ray, float maxDistance) -> SceneObject* {
        // Looked up on each cast, so a world without the module yields null.
        PhysicsWorld* physics = world.GetModule<PhysicsWorld>();
        if (!physics) return nullptr;
        CastOptions options;
        options.maxDistance = maxDistance;
        const std::optional<CastHit> hit = physics->CastRay(ray, options);
        return hit && hit->collider ? &hit->collider->Owner() : nullptr;
    });
    return true;
#else
    (void)world;
    return false;
#endif
}

}  // namespace engine
