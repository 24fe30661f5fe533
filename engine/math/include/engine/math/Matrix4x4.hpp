#pragma once
/// 4x4 float matrix, column-major (m[col * 4 + row]) so it uploads to OpenGL unchanged.
/// Transforms column vectors: M * v. A plain value type; default-constructed it is the
/// identity.

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() {
        Matrix4x4 result;
        for (float& value : result.m) {
            value = 0.0f;
        }
        return result;
    }
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    /// Translate(position) * Rotate(rotation) * Scale(scale): scales, then rotates, then
    /// moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Inverse of TRS() without the general inverse. A zero scale component maps that axis
    /// to 0 instead of dividing by zero.
    static Matrix4x4 InverseTRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Projection for a left-handed view space (camera looks along +z, x right, y up) into
    /// OpenGL clip space: view depth near maps to NDC -1, far to +1. fovY in degrees, aspect
    /// is width / height; needs 0 < near < far.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float near, float far);
    /// Same spaces as Perspective(): view z near maps to NDC -1, far to +1.
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float near,
                                  float far);
    /// A camera's world matrix (view to world, not the view matrix): at eye, looking at
    /// target, as LookRotation(target - eye, up). Invert it to get the view matrix.
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up());

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr Vector4 GetColumn(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr Vector4 GetRow(int row) const {
        return {m[row], m[4 + row], m[8 + row], m[12 + row]};
    }
    /// The translation column.
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    /// Full transform with the perspective divide; a w of 0 returns xyz undivided.
    Vector3 MultiplyPoint(Vector3 point) const;
    /// Affine transform: ignores the bottom row, faster than MultiplyPoint.
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    /// Rotation and scale only, no translation (for directions).
    Vector3 MultiplyVector(Vector3 vector) const;

    /// General inverse. A singular matrix (determinant 0 or the inverse not finite) has
    /// none and gives Zero().
    Matrix4x4 Inverse() const;
    float Determinant() const;
    Matrix4x4 Transposed() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);

}  // namespace engine
