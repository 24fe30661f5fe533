#pragma once
/// A half line from origin along a unit direction, in world units. A plain value type.

#include "engine/math/Vector3.hpp"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    /// direction is normalised; a zero direction stays zero (the ray then hits nothing).
    Ray(Vector3 rayOrigin, Vector3 rayDirection)
        : origin(rayOrigin), direction(rayDirection.Normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
