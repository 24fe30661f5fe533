#pragma once
// What the physics scene keeps for each enabled collider, body and joint, next to the
// Bullet objects made for it. Records are owned by the scene; components point at
// their record while they take part, and deferred work names records by Handle.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BulletMath.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class SceneObject;
class Collider;
class RigidBody;
class Joint;
}  // namespace engine

namespace engine::physics_detail {

struct BodyRecord;

/// A slot and the generation it had: stays checkable after the record is gone.
struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;
};

/// Stored as the user pointer of every Bullet collision object the scene makes: what
/// the pair filter and the contact tracker need to know about it.
struct CollisionOwner {
    enum class Kind : uint8_t { Collider, Body };
    explicit CollisionOwner(Kind k) : kind(k) {}
    Kind kind;
    bool trigger = false;        // a trigger collider's own object
    bool dynamic = false;        // a dynamic body's object
    // Moved by code since the last step, and Bullet not told yet: queries test it where
    // its transform is now instead of trusting the broadphase (see PhysicsScene::stale_).
    bool stale = false;
    uint32_t staleIndex = 0;     // its entry in that list, while stale
    BodyRecord* body = nullptr;  // the body itself, or the body a collider moves with
};

struct ColliderRecord : CollisionOwner {
    ColliderRecord() : CollisionOwner(Kind::Collider) {}
    Collider* collider = nullptr;
    SceneObject* owner = nullptr;  // the collider's object, read every step
    uint32_t serial = 0;           // enable order; sorts contact delivery
    uint32_t slot = 0;
    uint32_t generation = 0;
    Handle Self() const { return {slot, generation}; }

    int layer = 0;
    uint32_t layerBit = 1;
    uint32_t collideMask = ~0u;  // layers this collider's layer collides with
    // Static colliders and all triggers have an object of their own; solid colliders of a
    // body are a part of the body's shape instead (inBody).
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool inBody = false;
    btTransform localPose = btTransform::getIdentity();  // part: relative to the body's object
    Vector3 scale = Vector3::One();                      // lossy scale the shape was built with
    uint64_t seenVersion = 0;                            // transform version last mirrored
    uint64_t notedVersion = 0;                           // last seen by a query, while stale
    bool dirty = false;
    // The objects from the collider's up to its body's (or to the root without a body),
    // as of its placing: while they stay the same, so does the body it moves with.
    std::vector<ObjectId> chain;
};

/// Gives a kinematic body the pose it should reach by the end of the next step; Bullet
/// derives the body's velocity from it, so it pushes what is in the way.
class TargetMotionState final : public btMotionState {
public:
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

/// The shape of a body without colliders. It touches nothing (its filter group and mask
/// are empty), so its place in the broadphase does not matter: it reports a fixed point
/// wherever the body goes, so moving the body costs the broadphase nothing. The points lie
/// apart from each other and far below the world (PartlessAnchor in BodyBuilder.cpp): piled on
/// one spot, or among the colliders, they would be tested against them all the same.
class PartlessShape final : public btEmptyShape {
public:
    btVector3 anchor{0, 0, 0};  ///< world position, metres

    void getAabb(const btTransform&, btVector3& aabbMin, btVector3& aabbMax) const override {
        aabbMin = aabbMax = anchor;
    }
};

struct BodyRecord : CollisionOwner {
    BodyRecord() : CollisionOwner(Kind::Body) { body = this; }
    RigidBody* component = nullptr;
    SceneObject* owner = nullptr;
    uint32_t serial = 0;
    uint32_t slot = 0;
    uint32_t generation = 0;
    Handle Self() const { return {slot, generation}; }

    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<TargetMotionState> motion;  // kinematic only
    std::unique_ptr<btCompoundShape> compound;  // two or more parts
    std::unique_ptr<PartlessShape> empty;       // no parts
    std::vector<ColliderRecord*> parts;         // solid colliders, in serial order = child order
    std::vector<ColliderRecord*> riders;        // triggers that move with the body
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // still in the shape until rebuilt
    // Bullet puts a body's origin at its center of mass, in its principal axes; this is
    // that frame in the object's frame.
    btTransform principal = btTransform::getIdentity();
    bool kinematic = false;
    bool hasMoveTarget = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    uint64_t seenVersion = 0;
    int depth = 0;
    bool dirty = false;
    // Kinematic only: steps in a row that code left it where it was (see SyncBody).
    int stillSteps = 0;
    // Before the step, for the relative velocity of contacts.
    btVector3 preVelocity{0, 0, 0};
    btVector3 preAngularVelocity{0, 0, 0};
    btVector3 preCenter{0, 0, 0};
};

struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* bodyA = nullptr;
    BodyRecord* bodyB = nullptr;  // null: tied to the world
    // Joint frames in the frames of the two objects (B's is the world's when tied to it),
    // fixed when the joint first takes effect.
    bool framesKnown = false;
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
    bool dirty = false;
    bool reported = false;  // a setup error was logged once
};

}  // namespace engine::physics_detail
