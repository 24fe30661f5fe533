#include "engine/platform/PointerTargets.hpp"

#if WHIRLRUN_HAVE_PHYSICS
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#endif

namespace engine {

bool InstallPhysicsPointerTargets(World& world) {
#if WHIRLRUN_HAVE_PHYSICS
    InstallPointerTargets(world, [&world](const Ray& ray, float maxDistance) {
        std::vector<SceneObject*> objects;
        PhysicsWorld* physics = world.GetModule<PhysicsWorld>();
        if (!physics) return objects;
        CastOptions options;
        options.maxDistance = maxDistance;
        for (const CastHit& hit : physics->CastRayAll(ray, options))
            if (hit.collider) objects.push_back(&hit.collider->Owner());
        return objects;
    });
    return true;
#else
    (void)world;
    return false;
#endif
}

}  // namespace engine
