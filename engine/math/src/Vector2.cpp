/*
 * 2D vector helpers for stepping, clamping, measuring angles and smoothing. SmoothDamp repeats the
 * scalar Mathf version on whole vectors, using ClampLength for its speed limit.
 */
#include "engine/math/Vector2.hpp"

#include <cmath>

namespace engine {

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    const Vector2 toTarget = target - current;
    const float distance = toTarget.Length();
    // The zero test matters when maxDelta is negative, where the division below would otherwise be
    // by 0.
    if (distance <= maxDelta || distance == 0.0f) {
        return target;
    }
    return current + toTarget * (maxDelta / distance);
}

Vector2 Vector2::ClampLength(Vector2 v, float maxLength) {
    // Without this, squaring would turn a negative limit into a positive one.
    maxLength = Mathf::Max(0.0f, maxLength);
    if (v.SqrLength() <= maxLength * maxLength) {
        return v;
    }
    return v.Normalized() * maxLength;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    return Mathf::Abs(SignedAngle(from, to));
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    if (from.Length() < Mathf::Epsilon || to.Length() < Mathf::Epsilon) {
        return 0.0f;
    }
    // atan2 stays accurate near 0 and 180 degrees, where acos of the dot does not.
    const float cross = from.x * to.y - from.y * to.x;
    // Positive is counterclockwise with y up: from (1, 0) to (0, 1) is 90, and the reverse is -90.
    return std::atan2(cross, Dot(from, to)) * Mathf::Rad2Deg;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    // The floor keeps omega finite for a smoothTime of 0.
    const float time = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector2 change = ClampLength(current - target, maxSpeed * time);
    const Vector2 clampedTarget = current - change;
    const Vector2 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    const Vector2 result = clampedTarget + (change + temp) * decay;
    // A positive dot means the result lies beyond the target: going from 0 to 10 and reaching 11
    // gives 10 * 1.
    if (Dot(target - current, result - target) > 0.0f) {
        velocity = Zero();
        return target;
    }
    return result;
}

}  // namespace engine
