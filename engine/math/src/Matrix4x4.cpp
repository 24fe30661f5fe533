/*
 * Builds, inverts and applies 4x4 transforms for column vectors: translation sits in column 3, and
 * in a * b the right-hand matrix acts first. Rotate and LookAt are special cases of TRS, and
 * InverseTRS undoes TRS from the same three parts without a general inversion. Builders that write
 * only some cells rely on a new Matrix4x4 being the identity; Perspective starts from Zero
 * instead.
 */
#include "engine/math/Matrix4x4.hpp"

#include <cmath>

namespace engine {

namespace {

// Rows of the 3x3 rotation of a unit quaternion, R[row][col].
struct Rotation3 {
    float r[3][3];
};

Rotation3 RotationOf(Quaternion q) {
    // Scaling by 2 / |q|^2 instead of normalising first gives the same matrix for any
    // non-zero q, without the square root.
    const float sqrLength = Quaternion::Dot(q, q);
    // A quaternion this short has no usable direction, and dividing by its squared length could
    // overflow, so it counts as no rotation.
    if (sqrLength < Mathf::Epsilon * Mathf::Epsilon) {
        return {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    }
    const float s = 2.0f / sqrLength;
    const float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    const float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    const float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    return {{{1.0f - (yy + zz), xy - wz, xz + wy},
             {xy + wz, 1.0f - (xx + zz), yz - wx},
             {xz - wy, yz + wx, 1.0f - (xx + yy)}}};
}

// Maps 0 to 0 so that InverseTRS stays finite for a flattened axis; that axis then comes back as
// 0, since its original extent is lost.
float SafeReciprocal(float value) {
    return value == 0.0f ? 0.0f : 1.0f / value;
}

}  // namespace

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 result;
    result(0, 3) = offset.x;
    result(1, 3) = offset.y;
    result(2, 3) = offset.z;
    return result;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
    return TRS(Vector3::Zero(), rotation, Vector3::One());
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    Matrix4x4 result;
    result(0, 0) = scale.x;
    result(1, 1) = scale.y;
    result(2, 2) = scale.z;
    return result;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    const Rotation3 rot = RotationOf(rotation);
    Matrix4x4 result;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Scaling whole columns makes scale act before rotation, and position comes last. With
            // scale (2, 1, 1), 90 degrees about z and position (5, 0, 0), the point (1, 0, 0)
            // becomes (2, 0, 0), then (0, 2, 0), then (5, 2, 0).
            result(row, col) = rot.r[row][col] * scale[col];
        }
        result(row, 3) = position[row];
    }
    return result;
}

Matrix4x4 Matrix4x4::InverseTRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // (T R S)^-1 = S^-1 R^T T^-1.
    const Rotation3 rot = RotationOf(rotation);
    Matrix4x4 result;
    for (int row = 0; row < 3; ++row) {
        const float inverseScale = SafeReciprocal(scale[row]);
        for (int col = 0; col < 3; ++col) {
            // The swapped indices transpose the rotation, which inverts it. The reciprocal scales
            // rows, not columns, because the inverse undoes scale last.
            result(row, col) = rot.r[col][row] * inverseScale;
        }
    }
    // MultiplyVector reads the 3x3 part just filled, so this must follow the loop. It takes the
    // position through the inverse rotation and scale, and the negated result cancels the original
    // translation.
    const Vector3 moved = result.MultiplyVector(position);
    result(0, 3) = -moved.x;
    result(1, 3) = -moved.y;
    result(2, 3) = -moved.z;
    return result;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float near, float far) {
    // The cotangent of half the vertical field of view: 90 degrees gives 1, and a narrower view
    // gives more magnification.
    const float focal = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = far - near;
    Matrix4x4 result = Zero();
    result(0, 0) = focal / aspect;
    result(1, 1) = focal;
    // After the divide by w, near lands on -1 and far on 1. With near 1 and far 3 the two cells
    // are 2 and -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
    result(2, 2) = (far + near) / depth;
    result(2, 3) = -2.0f * far * near / depth;
    // Clip w is the view depth itself: the camera looks along +z.
    result(3, 2) = 1.0f;
    return result;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float near,
                                  float far) {
    Matrix4x4 result;
    // Each axis maps its range to -1 to 1, so the two bounds of a pair must differ. Left 0 and
    // right 4 give scale 0.5 and offset -1, taking 0 to -1 and 4 to 1. The bottom row stays that
    // of the identity, so w remains 1.
    result(0, 0) = 2.0f / (right - left);
    result(1, 1) = 2.0f / (top - bottom);
    result(2, 2) = 2.0f / (far - near);
    result(0, 3) = -(right + left) / (right - left);
    result(1, 3) = -(top + bottom) / (top - bottom);
    result(2, 3) = -(far + near) / (far - near);
    return result;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    // This maps local space to world space, with +z pointing at the target. A view matrix is its
    // inverse.
    return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::One());
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const {
    const Vector4 clip = *this * ToVector4(point, 1.0f);
    // A w of 0 is a point at infinity; its xyz is returned undivided.
    if (clip.w == 0.0f) {
        return ToVector3(clip);
    }
    return ToVector3(clip) / clip.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 point) const {
    // Skips the bottom row and the divide, so it matches MultiplyPoint only when that row is 0, 0,
    // 0, 1, as TRS leaves it.
    return MultiplyVector(point) + GetPosition();
}

// Ignores column 3, so directions and offsets are turned and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 vector) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * vector.x + a(0, 1) * vector.y + a(0, 2) * vector.z,
            a(1, 0) * vector.x + a(1, 1) * vector.y + a(1, 2) * vector.z,
            a(2, 0) * vector.x + a(2, 1) * vector.y + a(2, 2) * vector.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result(row, col) = (*this)(col, row);
        }
    }
    return result;
}

float Matrix4x4::Determinant() const {
    // Laplace expansion along the first row using 2x2 minors of the bottom two rows.
    const Matrix4x4& a = *this;
    // s0 to s5 take the column pairs 01, 02, 03, 12, 13 and 23, in that order.
    const float s0 = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
    const float s1 = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
    const float s2 = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
    const float s3 = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
    const float s4 = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
    const float s5 = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    // Each c is the 3x3 determinant left after removing row 0 and the column of the same number;
    // the signs alternate when they are combined below.
    const float c0 = a(1, 1) * s5 - a(1, 2) * s4 + a(1, 3) * s3;
    const float c1 = a(1, 0) * s5 - a(1, 2) * s2 + a(1, 3) * s1;
    const float c2 = a(1, 0) * s4 - a(1, 1) * s2 + a(1, 3) * s0;
    const float c3 = a(1, 0) * s3 - a(1, 1) * s1 + a(1, 2) * s0;
    return a(0, 0) * c0 - a(0, 1) * c1 + a(0, 2) * c2 - a(0, 3) * c3;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Adjugate over determinant, sharing the 2x2 minors of rows 0-1 and rows 2-3.
    const Matrix4x4& a = *this;
    // t0 to t5 and b0 to b5 use the same column pairs, in the order 01, 02, 03, 12, 13, 23. The
    // determinant and all cells below depend on that order.
    const float t0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    const float t1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    const float t2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    const float t3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    const float t4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    const float t5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    const float b0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    const float b1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    const float b2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    const float b3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    const float b4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    const float b5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    const float det = t0 * b5 - t1 * b4 + t2 * b3 + t3 * b2 - t4 * b1 + t5 * b0;
    // A tiny non-zero determinant can still have an infinite reciprocal, so both are tested. The
    // zero matrix tells the caller there is no inverse.
    if (det == 0.0f || !std::isfinite(1.0f / det)) {
        return Zero();
    }
    const float s = 1.0f / det;
    Matrix4x4 r;
    // Each cell is the cofactor of the transposed position. Columns 0 and 1 therefore use the
    // minors of rows 2-3, and columns 2 and 3 those of rows 0-1.
    r(0, 0) = (a(1, 1) * b5 - a(1, 2) * b4 + a(1, 3) * b3) * s;
    r(0, 1) = (-a(0, 1) * b5 + a(0, 2) * b4 - a(0, 3) * b3) * s;
    r(0, 2) = (a(3, 1) * t5 - a(3, 2) * t4 + a(3, 3) * t3) * s;
    r(0, 3) = (-a(2, 1) * t5 + a(2, 2) * t4 - a(2, 3) * t3) * s;
    r(1, 0) = (-a(1, 0) * b5 + a(1, 2) * b2 - a(1, 3) * b1) * s;
    r(1, 1) = (a(0, 0) * b5 - a(0, 2) * b2 + a(0, 3) * b1) * s;
    r(1, 2) = (-a(3, 0) * t5 + a(3, 2) * t2 - a(3, 3) * t1) * s;
    r(1, 3) = (a(2, 0) * t5 - a(2, 2) * t2 + a(2, 3) * t1) * s;
    r(2, 0) = (a(1, 0) * b4 - a(1, 1) * b2 + a(1, 3) * b0) * s;
    r(2, 1) = (-a(0, 0) * b4 + a(0, 1) * b2 - a(0, 3) * b0) * s;
    r(2, 2) = (a(3, 0) * t4 - a(3, 1) * t2 + a(3, 3) * t0) * s;
    r(2, 3) = (-a(2, 0) * t4 + a(2, 1) * t2 - a(2, 3) * t0) * s;
    r(3, 0) = (-a(1, 0) * b3 + a(1, 1) * b1 - a(1, 2) * b0) * s;
    r(3, 1) = (a(0, 0) * b3 - a(0, 1) * b1 + a(0, 2) * b0) * s;
    r(3, 2) = (-a(3, 0) * t3 + a(3, 1) * t1 - a(3, 2) * t0) * s;
    r(3, 3) = (a(2, 0) * t3 - a(2, 1) * t1 + a(2, 2) * t0) * s;
    // The products above can overflow even with a finite reciprocal, and one bad cell rejects the
    // whole result.
    for (float value : r.m) {
        if (!std::isfinite(value)) {
            return Zero();
        }
    }
    return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) +
                               a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
        }
    }
    return result;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    // The w of the result is kept as it is; MultiplyPoint does the perspective divide.
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

}  // namespace engine
