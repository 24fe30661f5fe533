#pragma once
/// 2D vector of floats (positions, directions, screen points in pixels with the origin at
/// the bottom left). A plain value type; copy freely.

#include <cassert>
#include <cmath>

#include "engine/math/MathUtil.hpp"

namespace engine {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }

    constexpr float SqrLength() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SqrLength()); }
    /// Unit vector in the same direction; anything shorter than Mathf::Epsilon gives zero.
    Vector2 Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    /// Componentwise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    /// Steps towards target by at most maxDelta without passing it.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
    /// v shortened to maxLength if longer; a negative maxLength counts as 0.
    static Vector2 ClampLength(Vector2 v, float maxLength);
    /// Unsigned angle in degrees, in [0, 180]; 0 when either vector is zero.
    static float Angle(Vector2 from, Vector2 to);
    /// Angle in degrees, positive when to is counter-clockwise from from.
    static float SignedAngle(Vector2 from, Vector2 to);
    /// Vector form of Mathf::SmoothDamp; the length of the step is what maxSpeed limits.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Mathf::Infinity);

    static constexpr bool ExactlyEqual(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(Vector2 v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(Vector2 v, float s) {
    return {v.x / s, v.y / s};
}
constexpr Vector2& operator+=(Vector2& a, Vector2 b) {
    return a = a + b;
}
constexpr Vector2& operator-=(Vector2& a, Vector2 b) {
    return a = a - b;
}
constexpr Vector2& operator*=(Vector2& v, float s) {
    return v = v * s;
}
constexpr Vector2& operator/=(Vector2& v, float s) {
    return v = v / s;
}

/// Approximate: equal when the distance between them is below Mathf::Epsilon (so not
/// transitive). Use Vector2::ExactlyEqual for bitwise-style comparison.
constexpr bool operator==(Vector2 a, Vector2 b) {
    return (a - b).SqrLength() < Mathf::Epsilon * Mathf::Epsilon;
}
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !(a == b);
}

inline Vector2 Vector2::Normalized() const {
    const float length = Length();
    return length < Mathf::Epsilon ? Zero() : *this / length;
}

inline float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Length();
}

}  // namespace engine
