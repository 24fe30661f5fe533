#pragma once
// Conversions between the engine's math types and Bullet's. This build of Bullet is
// single precision, so values pass through unchanged and results stay bit-exact.

#include <LinearMath/btTransform.h>

#include "engine/core/Transform.hpp"

namespace engine::physics_detail {

static_assert(sizeof(btScalar) == sizeof(float),
              "the physics module expects single-precision Bullet");

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

inline btTransform Pose(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
/// The object's world pose without its scale: the frame bodies and joints live in.
inline btTransform ObjectPose(const Transform& t) {
    return Pose(t.Position(), t.Rotation());
}

}  // namespace engine::physics_detail
