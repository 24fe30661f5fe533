/*
 * Four-component arithmetic that passes vectors by value: the binary operators and static helpers
 * return new vectors, while Normalize and the compound assignments overwrite their target with the
 * result of the plain form. Length, normalisation and operator== all rest on SqrLength, so w
 * weighs as much as x, y and z in each. ToVector4 and ToVector3 bridge to Vector3, with the caller
 * supplying w on the way in.
 */
#pragma once
/// 4D vector of floats: homogeneous points (w = 1) and directions (w = 0), shader
/// parameters. A plain value type; copy freely.

#include <cmath>

#include "engine/math/MathUtil.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Includes w, so the point (3, 4, 0, 1) gives 26, not 25.
    constexpr float SqrLength() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(SqrLength()); }
    /// Unit vector in the same direction; anything shorter than Mathf::Epsilon gives zero.
    Vector4 Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        // A t outside [0, 1] extrapolates: 2 to 6 at t = 1.5 gives 8.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t};
    }
    /// t is clamped to [0, 1].
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }

    static constexpr bool ExactlyEqual(Vector4 a, Vector4 b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(Vector4 v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, Vector4 v) {
    return v * s;
}
constexpr Vector4 operator/(Vector4 v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
constexpr Vector4& operator+=(Vector4& a, Vector4 b) {
    return a = a + b;
}
constexpr Vector4& operator-=(Vector4& a, Vector4 b) {
    return a = a - b;
}
constexpr Vector4& operator*=(Vector4& v, float s) {
    return v = v * s;
}
constexpr Vector4& operator/=(Vector4& v, float s) {
    return v = v / s;
}

/// Approximate: equal when the distance between them is below Mathf::Epsilon.
constexpr bool operator==(Vector4 a, Vector4 b) {
    // Comparing squares avoids the root. Differences add up across components: 6e-6 in two of them
    // still compares equal (7.2e-11 < 1e-10), in three it does not (1.08e-10).
    return (a - b).SqrLength() < Mathf::Epsilon * Mathf::Epsilon;
}
constexpr bool operator!=(Vector4 a, Vector4 b) {
    return !(a == b);
}

constexpr Vector4 ToVector4(Vector3 v, float w) {
    return {v.x, v.y, v.z, w};
}
/// Drops w (no perspective divide).
constexpr Vector3 ToVector3(Vector4 v) {
    // (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    return {v.x, v.y, v.z};
}

// Defined after the struct because it needs operator/, which is declared below the struct.
inline Vector4 Vector4::Normalized() const {
    const float length = Length();
    // Testing the length first keeps a zero vector from being divided by zero.
    return length < Mathf::Epsilon ? Zero() : *this / length;
}

}  // namespace engine
