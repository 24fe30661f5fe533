#pragma once
/// 3D vector of floats in the left-handed world frame: x right, y up, z forward. Units are
/// the caller's (metres for positions). A plain value type; copy freely.

#include <cassert>
#include <cmath>

#include "engine/math/MathUtil.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    /// 0 is x, 1 is y, 2 is z; anything else is a programming error.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    /// Unit vector in the same direction; anything shorter than Mathf::Epsilon gives zero.
    Vector3 Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Cross(Right, Up) == Forward in this left-handed frame.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    /// Componentwise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// t is clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    /// Steps towards target by at most maxDelta without passing it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    /// The part of v along onNormal (any length); zero when onNormal is zero.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    /// The part of v lying in the plane through the origin with this normal (any length).
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    /// Mirrors direction off the plane with this unit normal.
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal);
    /// Unsigned angle in degrees, in [0, 180]; 0 when either vector is zero.
    static float Angle(Vector3 from, Vector3 to);
    /// Angle in degrees whose sign says which way round axis (left-handed: clockwise seen
    /// from the tip of axis) turns from onto to, matching Quaternion::AngleAxis.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    /// v shortened to maxLength if longer; a negative maxLength counts as 0.
    static Vector3 ClampLength(Vector3 v, float maxLength);
    /// Vector form of Mathf::SmoothDamp; the length of the step is what maxSpeed limits.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Mathf::Infinity);

    static constexpr bool ExactlyEqual(Vector3 a, Vector3 b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(Vector3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, Vector3 v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(Vector3 v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
constexpr Vector3& operator+=(Vector3& a, Vector3 b) {
    return a = a + b;
}
constexpr Vector3& operator-=(Vector3& a, Vector3 b) {
    return a = a - b;
}
constexpr Vector3& operator*=(Vector3& v, float s) {
    return v = v * s;
}
constexpr Vector3& operator/=(Vector3& v, float s) {
    return v = v / s;
}

/// Approximate: equal when the distance between them is below Mathf::Epsilon (so not
/// transitive). Use Vector3::ExactlyEqual for exact comparison.
constexpr bool operator==(Vector3 a, Vector3 b) {
    return (a - b).SqrLength() < Mathf::Epsilon * Mathf::Epsilon;
}
constexpr bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}

/// Adds z = 0.
constexpr Vector3 ToVector3(Vector2 v) {
    return {v.x, v.y, 0.0f};
}
/// Drops z.
constexpr Vector2 ToVector2(Vector3 v) {
    return {v.x, v.y};
}

inline Vector3 Vector3::Normalized() const {
    const float length = Length();
    return length < Mathf::Epsilon ? Zero() : *this / length;
}

inline float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Length();
}

constexpr Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

inline Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

}  // namespace engine
