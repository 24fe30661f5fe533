/*
 * Builds planes whose points satisfy Dot(normal, p) + distance = 0, and casts rays against them.
 */
#include "engine/math/Plane.hpp"

namespace engine {

Plane::Plane(Vector3 inNormal, Vector3 point)
    : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, point)) {}

// The order of the points picks the side the normal faces: swapping b and c flips it.
Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Abs(along) < Mathf::Epsilon) {
        enter = 0.0f;
        return false;
    }
    // Negative when the plane lies behind the origin; the caller still receives that value along
    // with false.
    enter = toPlane / along;
    return enter > 0.0f;
}

}  // namespace engine
