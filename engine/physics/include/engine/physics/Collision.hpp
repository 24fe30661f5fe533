#pragma once
/// Collision: what OnCollisionBegan/Stayed/Ended receive about one pair of touching
/// colliders, seen from the receiving side. It lives only for the duration of the hook
/// call and so do the pointers in it; copy Contacts() to keep the points.
/// Units: metres, m/s, N·s.

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.hpp"

namespace engine {

class Collider;
class RigidBody;
namespace physics_detail {
struct ContactAccess;
}

struct ContactPoint {
    Vector3 point;         ///< world position, midway between the two surfaces
    Vector3 normal;        ///< unit, from the other collider towards the receiver's collider
    float separation = 0;  ///< distance between the surfaces; negative while they overlap
    float impulse = 0;     ///< what the solver applied along the normal this step
};

struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    RigidBody* rigidBody = nullptr;    ///< the other collider's body; null when it is static
    Collider* thisCollider = nullptr;  ///< the receiver's own collider in this pair
    /// Velocity of the other collider relative to the receiver's at the contacts, taken
    /// before this step's collision response (so Began shows the impact speed).
    Vector3 relativeVelocity;
    /// Total impulse the contacts gave the receiver's collider this step.
    Vector3 impulse;
    /// Names this contact between these two colliders: the same in Began, every Stayed
    /// and Ended, and on both sides, and no other pair of colliders has it. Keep it to
    /// hold a list of current contacts. A collider that is disabled or destroyed ends its
    /// contacts without Ended; enabled again, its contacts get new ids.
    uint64_t pairId = 0;

    /// Points of contact; none in OnCollisionEnded.
    int ContactCount() const { return contactCount_; }
    ContactPoint Contact(int index) const;
    std::vector<ContactPoint> Contacts() const;

private:
    friend struct physics_detail::ContactAccess;
    const ContactPoint* contacts_ = nullptr;  // stored as seen from one side of the pair
    int contactCount_ = 0;
    bool flipped_ = false;  // the receiver is the other side: normals turn round
};

}  // namespace engine
