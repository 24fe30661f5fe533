/*
 * 3D vector helpers for stepping, projection, angles, clamping and smoothing. Angle is unsigned,
 * and SignedAngle adds a direction from a reference axis.
 */
#include "engine/math/Vector3.hpp"

#include <cmath>

namespace engine {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 toTarget = target - current;
    const float distance = toTarget.Length();
    // Returning the target itself avoids overshoot and leaves no rounding error on arrival.
    if (distance <= maxDelta || distance == 0.0f) {
        return target;
    }
    return current + toTarget * (maxDelta / distance);
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    const float sqrLength = onNormal.SqrLength();
    if (sqrLength < Mathf::Epsilon * Mathf::Epsilon) {
        return Zero();
    }
    // Dividing by the squared length lets onNormal have any usable length: (3, 4, 0) onto (2, 0,
    // 0) gives 6 / 4 = 1.5, so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    if (from.Length() < Mathf::Epsilon || to.Length() < Mathf::Epsilon) {
        return 0.0f;
    }
    // atan2 stays accurate near 0 and 180 degrees, where acos of the dot does not.
    return std::atan2(Cross(from, to).Length(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Only the side of the axis matters, not its length; reversing the axis flips the sign.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampLength(Vector3 v, float maxLength) {
    maxLength = Mathf::Max(0.0f, maxLength);
    if (v.SqrLength() <= maxLength * maxLength) {
        return v;
    }
    return v.Normalized() * maxLength;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    const float time = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limits the length of the whole offset, not each component, so a capped move still heads
    // straight for the target.
    const Vector3 change = ClampLength(current - target, maxSpeed * time);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    // Uses the velocity from before this step, as temp did; the caller must pass the updated value
    // back next time.
    velocity = (velocity - temp * omega) * decay;
    const Vector3 result = clampedTarget + (change + temp) * decay;
    if (Dot(target - current, result - target) > 0.0f) {
        velocity = Zero();
        return target;
    }
    return result;
}

}  // namespace engine
