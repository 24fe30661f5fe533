#pragma once
/// Infinite plane: the points p with Dot(normal, p) + distance == 0, normal of unit length.
/// Distances are in world units. A plain value type.

#include "engine/math/Ray.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

struct Plane {
    Vector3 normal = Vector3::Up();
    float distance = 0.0f;

    constexpr Plane() = default;
    /// normal is normalised.
    Plane(Vector3 inNormal, float inDistance)
        : normal(inNormal.Normalized()), distance(inDistance) {}
    /// Through point, facing along inNormal (normalised).
    Plane(Vector3 inNormal, Vector3 point);
    /// Through three points; the normal is Cross(b - a, c - a) normalised, i.e. the points
    /// run clockwise seen from the side the normal faces. Collinear points give a zero
    /// normal.
    Plane(Vector3 a, Vector3 b, Vector3 c);

    /// Signed: positive on the side the normal faces.
    constexpr float GetDistanceToPoint(Vector3 point) const {
        return Vector3::Dot(normal, point) + distance;
    }
    /// True on the side the normal faces.
    constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    constexpr Vector3 ClosestPointOnPlane(Vector3 point) const {
        return point - normal * GetDistanceToPoint(point);
    }
    /// Same plane facing the other way.
    constexpr Plane Flipped() const {
        Plane result;
        result.normal = -normal;
        result.distance = -distance;
        return result;
    }
    /// Distance along the ray to the plane in enter. False when the ray is parallel (enter
    /// is then 0) or the plane is behind the origin (enter is then the negative distance,
    /// where the backwards line meets the plane).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
