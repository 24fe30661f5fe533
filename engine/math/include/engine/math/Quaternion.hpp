#pragma once
/// Unit quaternion rotations in the left-handed world frame. Angles are degrees; a positive
/// angle turns clockwise when seen from the tip of the axis (so +90 about Up turns Forward
/// into Right). A plain value type; copy freely.

#include "engine/math/Vector3.hpp"

namespace engine {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation of degrees about axis (any length); a zero axis gives the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Degrees about z first, then x, then y: AngleAxis(y, Up) * AngleAxis(x, Right) *
    /// AngleAxis(z, Forward).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Rotation taking +z onto forward with +y as close to up as possible. A zero forward
    /// gives the identity; when forward is parallel to up (or up is zero) the result is
    /// FromToRotation(Forward, forward).
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    /// Shortest rotation taking from's direction onto to's. Zero vectors give the identity.
    /// Opposite vectors turn 180 degrees about the world Up projected off from (or about
    /// Forward when from is vertical), so a forward-facing thing turns round, not over.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees of the rotation taking a onto b, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    /// Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// Turns from towards to by at most maxDegrees, without passing to.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    /// The opposite rotation (also correct for non-unit input); zero gives the identity.
    static Quaternion Inverse(Quaternion q);

    /// Unit length copy; a (near) zero quaternion gives the identity.
    Quaternion Normalized() const;
    /// Inverse of Euler(): degrees, each component in [0, 360). At x = +-90 the z angle is
    /// folded into y (z comes back as 0).
    Vector3 EulerAngles() const;
    /// Angle in [0, 360) and unit axis; the identity gives 0 about Right.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    static constexpr bool ExactlyEqual(Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

/// Composition: (a * b) applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Quaternion& operator*=(Quaternion& a, Quaternion b) {
    return a = a * b;
}

/// Rotates v by the unit quaternion q.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

/// Equal when they describe (nearly) the same rotation, q and -q included.
constexpr bool operator==(Quaternion a, Quaternion b) {
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}

}  // namespace engine
