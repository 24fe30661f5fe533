#pragma once
/// engine/physics: rigid bodies, colliders, joints, contact hooks and scene queries,
/// simulated by the PhysicsWorld world module. Depends on engine/core.

#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CastHit.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/PhysicsSettings.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine {

/// Adds the physics components (colliders, RigidBody, Joint) and PhysicsMaterial to the
/// registry.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
