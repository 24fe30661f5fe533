#pragma once
// A collider's shape placed in the world: the one description that bounds, closest
// points, casts and the Bullet shapes are all made from, so they always agree.

#include <optional>

#include "engine/core/Transform.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Ray.hpp"
#include "engine/physics/Collider.hpp"

namespace engine::physics_detail {

struct WorldShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;    // box
    float radius = 0;       // sphere, capsule
    float halfSegment = 0;  // capsule: half the distance between the centers of its caps
    int axis = 1;           // capsule

    Vector3 AxisDirection() const;
    Vector3 SegmentA() const { return center - AxisDirection() * halfSegment; }
    Vector3 SegmentB() const { return center + AxisDirection() * halfSegment; }
};

/// Scale rules: a box scales per axis; a sphere by the largest axis; a capsule's height
/// by its own axis and its radius by the larger of the other two.
WorldShape MakeWorldShape(const ColliderShape& local, const Transform& transform);
Bounds ShapeBounds(const WorldShape& shape);
Vector3 ShapeClosestPoint(const WorldShape& shape, Vector3 point);

struct SweepHit {
    float distance = 0;
    Vector3 point;   // on the shape's surface
    Vector3 normal;  // the shape's outward normal there
};

/// Sweeps a sphere of `radius` (0 for a ray) along the ray up to maxDistance. Misses
/// also when the sphere overlaps the shape where it starts.
std::optional<SweepHit> SweepSphere(const WorldShape& shape, const Ray& ray, float radius,
                                    float maxDistance);

}  // namespace engine::physics_detail
