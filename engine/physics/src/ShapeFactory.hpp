#pragma once
// Bullet shapes for world shapes. The dimensions already carry the transform's scale,
// so Bullet's own scaling stays at one.

#include <btBulletCollisionCommon.h>

#include <memory>

#include "WorldShape.hpp"

namespace engine::physics_detail {

struct ColliderRecord;

std::unique_ptr<btConvexInternalShape> MakeBulletShape(const WorldShape& shape);
/// Cubic metres; at least a tiny positive amount so masses can be shared out.
float ShapeVolume(const WorldShape& shape);

/// Marks a shape as a collider's, for the compound child filter.
void TagShape(btCollisionShape& shape, ColliderRecord* owner);
/// The collider a tagged shape belongs to; null for compounds and foreign shapes.
const ColliderRecord* ShapeOwner(const btCollisionShape& shape);

}  // namespace engine::physics_detail
