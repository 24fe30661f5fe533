/*
 * Adds the collider, body, joint and material types to the registry that the caller passes in.
 */
#include "engine/physics/Physics.hpp"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Add<Collider>();
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<RigidBody>();
    registry.Add<Joint>();
    registry.Add<PhysicsMaterial>();
}

}  // namespace engine
