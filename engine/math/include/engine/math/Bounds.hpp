#pragma once
/// Axis-aligned box given by its center and extents (half the size), in world units.
/// A plain aggregate: Bounds{center, extents}; use FromMinMax to build it from corners.

#include "engine/math/Ray.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) {
        const Vector3 halfSize = (max - min) * 0.5f;
        return {min + halfSize, halfSize};
    }
    static constexpr Bounds FromCenterSize(Vector3 centerPoint, Vector3 size) {
        return {centerPoint, size * 0.5f};
    }

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }

    /// Grows to include point.
    constexpr void Encapsulate(Vector3 point) {
        SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
    }
    /// Grows to include other.
    constexpr void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
    }
    /// Grows the size (not the extents) by amount on every axis.
    constexpr void Expand(float amount) { extents += Vector3::One() * (amount * 0.5f); }
    constexpr void Expand(Vector3 amount) { extents += amount * 0.5f; }

    /// Inclusive of the faces.
    constexpr bool Contains(Vector3 point) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
               point.z >= lo.z && point.z <= hi.z;
    }
    /// True when the boxes overlap or touch.
    constexpr bool Intersects(const Bounds& other) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        const Vector3 otherLo = other.Min();
        const Vector3 otherHi = other.Max();
        return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
               lo.z <= otherHi.z && hi.z >= otherLo.z;
    }
    /// The point of the box nearest to point; point itself when inside.
    constexpr Vector3 ClosestPoint(Vector3 point) const {
        return Vector3::Min(Vector3::Max(point, Min()), Max());
    }
    /// Distance along the ray to where it enters the box; 0 when the origin is inside.
    /// False when the ray misses or the box is behind it.
    bool IntersectRay(const Ray& ray, float& distance) const;
};

}  // namespace engine
