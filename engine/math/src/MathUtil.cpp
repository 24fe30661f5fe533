/*
 * Scalar helpers for wrapping, angles in degrees, rounding and smoothing. The angle functions
 * build on Repeat through DeltaAngle, so they take the short way round, and the integer
 * conversions share one saturating cast.
 */
#include "engine/math/MathUtil.hpp"

#include <climits>
#include <cmath>

namespace engine::Mathf {

namespace {

// Casting an out-of-range float to int is undefined; saturate instead so a stray huge or
// NaN value shows up as an extreme index rather than as anything at all.
int SaturateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is 2^31, which a float holds exactly, unlike INT_MAX. Its negative is a valid int,
    // so the lower test is strict.
    if (value >= 2147483648.0f) {
        return INT_MAX;
    }
    if (value < -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace

float Repeat(float t, float length) {
    if (length == 0.0f) {
        return 0.0f;
    }
    // Flooring wraps negative input upwards: t = -1 with length 3 gives -1 + 3 = 2.
    const float wrapped = t - std::floor(t / length) * length;
    // Rounding can land exactly on length for tiny negative t; keep the range half open.
    return wrapped >= length ? 0.0f : Clamp(wrapped, 0.0f, length);
}

float PingPong(float t, float length) {
    const float wrapped = Repeat(t, length * 2.0f);
    // Folds the second half of the cycle back: t = 4 with length 3 gives 3 - 1 = 2.
    return length - Abs(wrapped - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it is 340, then -20. A half turn
    // comes out as +180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        // Returns the caller's own target value, which may differ from current + delta by whole
        // turns.
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}

float Round(float value) {
    const float floor = std::floor(value);
    const float fraction = value - floor;  // exact for floats
    if (fraction < 0.5f) {
        return floor;
    }
    if (fraction > 0.5f) {
        return floor + 1.0f;
    }
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

int RoundToInt(float value) {
    return SaturateToInt(Round(value));
}
int FloorToInt(float value) {
    return SaturateToInt(std::floor(value));
}
int CeilToInt(float value) {
    return SaturateToInt(std::ceil(value));
}

// Follows a critically damped spring, with velocity carried by the caller from one call to the
// next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    const float time = Max(0.0001f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = Max(0.0f, maxSpeed * time);
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    const float result = clampedTarget + (change + temp) * decay;
    // The step passed the target, so it lands there and drops the velocity that would carry it on.
    if ((target - current > 0.0f) == (result > target)) {
        velocity = 0.0f;
        return target;
    }
    return result;
}

}  // namespace engine::Mathf
