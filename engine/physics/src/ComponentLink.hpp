/*
 * Static helpers through which the physics scene and the contact tracker read and set private
 * fields of components and collisions. They hold no state of their own.
 */
#pragma once
// The private door between the physics components and the scene that mirrors them.

#include "PhysicsScene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine::physics_detail {

struct ComponentLink {
    static PhysicsScene& Scene(PhysicsWorld& world) { return *world.scene_; }
    static BodyRecord* Record(const RigidBody& body) { return body.record_; }
    static ColliderRecord* Record(const Collider& collider) { return collider.record_; }
    // With the record cleared, a later Detach or ShapeChanged on the collider no longer reaches
    // into the scene.
    static void Forget(Collider& c) {
        c.record_ = nullptr;
        c.physics_ = nullptr;
    }
    static void Forget(RigidBody& b) {
        b.record_ = nullptr;
        b.physics_ = nullptr;
    }
    static void Forget(Joint& j) {
        j.record_ = nullptr;
        j.physics_ = nullptr;
    }
    // What a body was doing, kept on the component while it is not simulated.
    static void KeepMotion(RigidBody& b, Vector3 velocity, Vector3 angularVelocity) {
        b.velocity_ = velocity;
        b.angularVelocity_ = angularVelocity;
    }
    // RebuildBody gives these velocities to a Bullet body only when it first creates it.
    static Vector3 StartVelocity(const RigidBody& b) { return b.velocity_; }
    static Vector3 StartAngularVelocity(const RigidBody& b) { return b.angularVelocity_; }
    static bool HasConnectedBody(const Joint& j) { return j.connectedBody_.WasSet(); }
};

struct ContactAccess {
    // Stores the pointer without copying: the points stay in the tracker's list, which its next
    // Gather clears, so a Collision kept longer must not be asked for contacts.
    static void SetContacts(Collision& k, const ContactPoint* points, int count, bool flipped) {
        k.contacts_ = points;
        k.contactCount_ = count;
        k.flipped_ = flipped;
    }
};

}  // namespace engine::physics_detail
