#pragma once
/// Transform: the pose of a scene object (local position, rotation and scale relative
/// to its parent) and its place in the hierarchy. Its scene object owns it and it lives
/// exactly as long. Its memory is two blocks of its world's transform pool: the local
/// pose a move writes, one cache line, packed densely beside the other transforms';
/// and the cached world values, in a pool of their own. Neither address changes while
/// the object lives. World values are derived and cached; positions are in metres,
/// rotations are quaternions (Euler angles in degrees, z then x then y).

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>
#include <string_view>

namespace engine {

class SceneObject;

// Aligned to a cache line so that the part a move writes is exactly one line.
class alignas(64) Transform {
public:
    SceneObject& Owner() const { return *owner_; }

    // Local pose.
    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return cache_->localScale; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    // Inline so the caller's vector is stored straight into the field: built on the
    // stack and read back by an out-of-line callee, it costs a failed store forwarding.
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Invalidate();
    }
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s) {
        cache_->localScale = s;
        Invalidate();
    }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World pose.
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// The world scale as the product of local scales (exact without skewed parents).
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    /// Turns the object so that its forward points along `forward`.
    void SetForward(const Vector3& forward);

    /// Moves by `delta` in world space (or in local axes when `local`).
    void Translate(const Vector3& delta, bool local = false);
    /// Rotates by Euler degrees about local axes (or world axes when not `local`).
    void Rotate(const Vector3& eulerDegrees, bool local = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

    // Conversions between this object's space and world space.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Directions: rotation only, length kept.
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    /// Vectors: rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    // Hierarchy. Children are ordered; later siblings draw on top in interfaces.
    Transform* Parent() const { return parent_; }
    Transform* Root();
    int ChildCount() const;
    Transform& Child(int index) const;
    /// Re-parents (null = scene root). With `keepWorldPose` the world pose is kept and
    /// the local pose recomputed; otherwise the local pose is kept. Refused (logged)
    /// when `parent` is this transform or one of its descendants.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& ancestor) const;
    /// A direct child by name, or a descendant by a path of names "A/B/C"; null if none.
    Transform* Find(std::string_view nameOrPath) const;

    /// Grows whenever the world pose changes, also through an ancestor. Modules that
    /// mirror poses (physics, rendering) compare it with the value they last saw; by how
    /// much it grew says nothing (moves nobody looked at in between count once).
    uint64_t WorldVersion() const {
        if (cacheState_ == CacheState::StaleUnseen) MarkSeen();
        return worldVersion_;
    }

    /// Pose mirrors learn which transforms moved without scanning them all: while a
    /// transform is watched on a channel (see World::OpenMoveChannel), every change of its
    /// world pose, also through an ancestor, and of its object's layer lists it once in
    /// World::MovedTransforms(channel) until that channel is cleared.
    void Watch(int channel);
    void Unwatch(int channel);

private:
    friend class SceneObject;
    friend class World;
    friend class TransformPool;

    // What only reads of the world pose and the seldom changed scale touch.
    struct Cache {
        Vector3 localScale = Vector3::One();
        Matrix4x4 localToWorld = Matrix4x4::Identity();
        Vector3 worldPosition;
        Quaternion worldRotation;
        Vector3 worldScale = Vector3::One();
    };

    Transform(SceneObject& owner, Cache& cache) : owner_(&owner), cache_(&cache) {}
    ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // How much of the cached world values is current: none (Stale, StaleUnseen), the
    // world position, rotation and scale (Pose), or those and the matrix (Full).
    // StaleUnseen says more: nobody has read this transform's version since it last
    // grew, it is listed on every channel that watches it, and the same holds for every
    // descendant. Another move of it, or through an ancestor, would change nothing
    // anyone could tell apart, so it stops there instead of walking the subtree again.
    // Anything that reads or needs one of those facts (a version or pose read, a clear
    // of a channel, a new watch or a new child) first takes the transform and its
    // ancestors out of that state.
    enum class CacheState : uint8_t { StaleUnseen, Stale, Pose, Full };

    // Inline for the common case of a transform without children that nobody watches:
    // a move is then a few stores into the first cache line.
    void Invalidate() {
        if (cacheState_ == CacheState::StaleUnseen) return;
        cacheState_ = CacheState::StaleUnseen;
        ++worldVersion_;
        if (watchMask_ & ~listedMask_) NoteMoved();
        if (hasChildren_) InvalidateChildren();
    }
    void InvalidateChildren();
    void NoteMoved();
    void MarkSeen() const;
    void UpdatePose() const;
    void UpdateMatrix() const;

    // One cache line: everything a move or a walk of the hierarchy reads or writes.
    Vector3 localPosition_ = Vector3::Zero();
    mutable CacheState cacheState_ = CacheState::Stale;
    uint8_t watchMask_ = 0;     // channels watching this transform
    uint8_t listedMask_ = 0;    // channels it is listed on now
    bool hasChildren_ = false;  // kept by the owner as its child list changes
    Quaternion localRotation_ = Quaternion::Identity();
    uint64_t worldVersion_ = 1;
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    Cache* cache_;  // written by const reads: the cached values are not the pose
};

}  // namespace engine
