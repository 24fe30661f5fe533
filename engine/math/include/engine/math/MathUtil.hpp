#pragma once
/// Scalar helpers shared by every math type: plain functions on floats, no state, no
/// allocation. Angles are in degrees unless a name says Rad; times are in seconds.

#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
/// Tolerance used for "close enough" across the module: a vector shorter than this counts
/// as zero, two vectors closer than this compare equal.
inline constexpr float Epsilon = 1e-5f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Clamp(float value, float lo, float hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
constexpr int Clamp(int value, int lo, int hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

constexpr float Abs(float value) {
    return value < 0.0f ? -value : value;
}
constexpr int Abs(int value) {
    return value < 0 ? -value : value;
}
constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
constexpr int Min(int a, int b) {
    return a < b ? a : b;
}
constexpr float Max(float a, float b) {
    return a > b ? a : b;
}
constexpr int Max(int a, int b) {
    return a > b ? a : b;
}

/// +1 for zero as well, so a direction derived from it is never zero.
constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

/// Where value sits between a and b, clamped to [0, 1]; 0 when the range is empty.
constexpr float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

/// True when a and b differ by less than Epsilon, or by a relative 1e-6 for large values.
constexpr bool Approximately(float a, float b) {
    const float largest = Max(Abs(a), Abs(b));
    return Abs(b - a) < Max(1e-6f * largest, Epsilon);
}

inline bool IsFinite(float value) {
    return std::isfinite(value);
}

/// Steps current towards target by at most maxDelta without passing it. A negative
/// maxDelta moves away from the target.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

/// t wrapped into [0, length). A zero length gives 0.
float Repeat(float t, float length);
/// t bounced back and forth between 0 and length.
float PingPong(float t, float length);
/// Shortest signed difference between two angles, in [-180, 180].
float DeltaAngle(float current, float target);
/// Like Lerp, but takes the short way round the circle.
float LerpAngle(float a, float b, float t);
/// Like MoveTowards, but takes the short way round the circle.
float MoveTowardsAngle(float current, float target, float maxDelta);

/// Nearest integer; halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> 0).
float Round(float value);
/// Round() as an int. Values beyond the int range saturate; NaN gives 0.
int RoundToInt(float value);
/// Saturating like RoundToInt.
int FloorToInt(float value);
/// Saturating like RoundToInt.
int CeilToInt(float value);

/// Hermite ease between from and to; t is clamped to [0, 1].
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

/// Critically damped spring towards target. velocity is the caller's state (units per
/// second), smoothTime roughly the time to arrive, deltaTime the frame step in seconds.
/// Never overshoots: passing the target snaps to it and zeroes velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);

}  // namespace engine::Mathf
