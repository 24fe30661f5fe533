/*
 * Builds, blends and decomposes rotations held as quaternions. Constructors from angles,
 * directions or a basis return unit quaternions or fall back to the identity when the input has no
 * direction. The blends rely on q and -q being the same rotation and flip one input to take the
 * shorter arc. Euler and EulerAngles share one axis order and have to change together.
 */
#include "engine/math/Quaternion.hpp"

#include <cmath>

namespace engine {

namespace {

constexpr Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// For a unit quaternion this is the inverse rotation.
constexpr Quaternion Conjugate(Quaternion q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Shepperd's method: pick the largest diagonal term so the square root never sees a
// value near zero. Columns are the images of Right, Up and Forward.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // The trace plus 1 equals 4w^2, so s is 1 / (4w) and 0.25 / s gives w back. The
        // differences of mirrored cells are 4w times x, y and z.
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        // Here s is 4 times the largest component, x. Sums of mirrored cells such as m01 + m10
        // equal 4xy, so dividing by s leaves y. The next two branches do the same for y and z.
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Keeps a wrapped angle in [0, 360): fmod of a tiny negative value rounds up to 360.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    const auto result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) {
        return Identity();
    }
    // A quaternion stores half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // The rightmost factor acts first, so the turn is about z, then x, then y, all on fixed axes.
    return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
           AngleAxis(zDegrees, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        return Identity();
    }
    const Vector3 right = Vector3::Cross(up.Normalized(), f);
    // Up is parallel to the view direction and cannot fix the roll, so the shortest turn from
    // Forward is used.
    if (right.Length() < Mathf::Epsilon) {
        return FromToRotation(Vector3::Forward(), f);
    }
    const Vector3 r = right.Normalized();
    // Up is rebuilt from the other two axes, so the caller's up need not be perpendicular to
    // forward.
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) {
        return Identity();
    }
    const float dot = Vector3::Dot(a, b);
    if (dot >= 1.0f - 1e-6f) {
        return Identity();
    }
    if (dot <= -1.0f + 1e-6f) {
        // Any axis perpendicular to a works; prefer one that keeps the world's up.
        Vector3 axis = Vector3::ProjectOnPlane(Vector3::Up(), a);
        if (axis.Length() < 1e-3f) {
            axis = Vector3::ProjectOnPlane(Vector3::Forward(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // This is 2 cos(angle / 2), which turns the cross product into the axis times sin(angle / 2).
    // At 90 degrees dot is 0, s is about 1.414 and w about 0.707. Opposite vectors would make it
    // 0, hence the branch above.
    const float s = std::sqrt((1.0f + dot) * 2.0f);
    return Quaternion{c.x / s, c.y / s, c.z / s, s * 0.5f}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const Quaternion delta = Conjugate(a) * b;
    const float vectorLength = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // The absolute w treats q and -q alike, so the result lies in 0 to 180. A common scale cancels
    // in atan2, so the inputs need not be unit length.
    return 2.0f * std::atan2(vectorLength, Mathf::Abs(delta.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        b = Negated(b);
        dot = -dot;
    }
    float weightA = 1.0f - t;
    float weightB = t;
    // Near-identical rotations: sin(theta) is too small to divide by, and lerp is exact
    // enough there.
    if (dot < 0.9995f) {
        // The angle between the quaternions is half the rotation between them. At t = 0.5 both
        // weights are equal.
        const float theta = std::acos(dot);
        const float sinTheta = std::sin(theta);
        weightA = std::sin((1.0f - t) * theta) / sinTheta;
        weightB = std::sin(t * theta) / sinTheta;
    }
    return Quaternion{a.x * weightA + b.x * weightB, a.y * weightA + b.y * weightB,
                      a.z * weightA + b.z * weightB, a.w * weightA + b.w * weightB}
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) {
        b = Negated(b);
    }
    // Follows the same arc as Slerp, but the turning speed varies along the way.
    const float s = 1.0f - t;
    return Quaternion{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Also guards the division below.
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees left and a limit of 30, t is 1/3. The cap stops at the target, while a
    // negative limit gives a negative t and turns away from it, which Slerp would clamp to no
    // movement.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength < Mathf::Epsilon * Mathf::Epsilon) {
        return Identity();
    }
    const Quaternion c = Conjugate(q);
    // Dividing by the squared length makes this a true inverse for quaternions that are not unit
    // length.
    return {c.x / sqrLength, c.y / sqrLength, c.z / sqrLength, c.w / sqrLength};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < Mathf::Epsilon) {
        return Identity();
    }
    return {x / length, y / length, z / length, w / length};
}

Vector3 Quaternion::EulerAngles() const {
    // Double precision: near x = +-90 the answer comes from differences of tiny terms.
    const Quaternion q = Normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m01 = 2.0 * (qx * qy - qw * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    // R = Ry * Rx * Rz gives m12 = -sin(x), m10 = cos(x) sin(z), m11 = cos(x) cos(z).
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    // cosX is never negative, so x stays within -90 to 90 before wrapping, and -30 is returned as
    // 330. Angles outside that range come back as an equivalent set: Euler(120, 0, 0) reads as
    // about (60, 180, 180).
    const double angleX = std::atan2(-m12, cosX);
    // In gimbal lock only y - z (or y + z) is defined; put it all in y.
    const double angleZ = cosX > 1e-6 ? std::atan2(m10, m11) : 0.0;
    // y from the first row of R * Rz^T * Rx^T (which is Ry): robust to noise in z.
    const double sx = std::sin(angleX), cx = std::cos(angleX);
    const double sz = std::sin(angleZ), cz = std::cos(angleZ);
    const double cosY = m00 * cz - m01 * sz;
    const double sinY = m00 * sx * sz + m01 * sx * cz + m02 * cx;
    const double angleY = std::atan2(sinY, cosY);
    constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(angleX * kRad2Deg), WrapDegrees(angleY * kRad2Deg),
            WrapDegrees(angleZ * kRad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = Normalized();
    const Vector3 v{q.x, q.y, q.z};
    const float vectorLength = v.Length();
    // With almost no rotation the axis is undefined, so Right is reported to keep it a unit
    // vector.
    if (vectorLength < 1e-7f) {
        degrees = 0.0f;
        axis = Vector3::Right();
        return;
    }
    // A negative w gives more than 180 degrees; the angle is not reduced to the shorter turn.
    degrees = 2.0f * std::atan2(vectorLength, q.w) * Mathf::Rad2Deg;
    if (degrees >= 360.0f) {
        degrees -= 360.0f;
    }
    axis = v / vectorLength;
}

}  // namespace engine
