/*
 * Checks the 4x4 matrix: its storage order, building and inverting transforms, and the camera and
 * projection matrices. A shared table of transforms feeds the composition and inverse tests, which
 * compare each matrix with the same work done by quaternion and vector operations. Projection
 * tests push known view-space points through the matrix and look at where they land. The
 * conventions fixed here, column vectors, +z forward and clip depth from -1 to 1, hold across the
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestSupport.hpp"
#include "engine/math/Matrix4x4.hpp"

namespace engine {
namespace {

using mathtest::Near;

struct Transform {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// From plain to awkward: identity, a rigid move, uneven scale about an axis that is not unit
// length, and a mirrored x. No scale is 0, because these are also inverted. Positions differ so
// that they can name the case in a failure.
const Transform kTransforms[] = {
    {{0.0f, 0.0f, 0.0f}, Quaternion::Identity(), {1.0f, 1.0f, 1.0f}},
    {{1.0f, -2.0f, 3.0f}, Quaternion::Euler(30.0f, 45.0f, 60.0f), {1.0f, 1.0f, 1.0f}},
    {{-5.0f, 0.5f, 10.0f}, Quaternion::AngleAxis(200.0f, {1.0f, 2.0f, -1.0f}), {2.0f, 0.5f, 3.0f}},
    {{0.0f, 100.0f, -7.0f}, Quaternion::Euler(-80.0f, 10.0f, 170.0f), {-1.0f, 1.0f, 0.25f}},
};

TEST(Matrix4x4, StorageIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_TRUE(Vector4::ExactlyEqual(t.GetColumn(3), {1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(Vector4::ExactlyEqual(t.GetRow(0), {1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Vector3::ExactlyEqual(t.GetPosition(), {1.0f, 2.0f, 3.0f}));
    Matrix4x4 a;
    a(1, 2) = 5.0f;
    // Element (row, column) lives at column * 4 + row, so (1, 2) is index 9. A translation
    // therefore fills indices 12 to 14.
    EXPECT_EQ(a.m[2 * 4 + 1], 5.0f);
    // A default-constructed matrix is the identity, not zeros; the tolerance of 0 asks for equal
    // elements.
    EXPECT_TRUE(Near(Matrix4x4{}, Matrix4x4::Identity(), 0.0f));
}

TEST(Matrix4x4, TRSScalesThenRotatesThenMoves) {
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(testing::PrintToString(t.position));
        const Matrix4x4 trs = Matrix4x4::TRS(t.position, t.rotation, t.scale);
        const Vector3 p{0.3f, -1.2f, 2.0f};
        // The reference result, worked out without a matrix: scale first, then rotate, then move.
        // Changing the order changes the answer as soon as the scale is uneven.
        const Vector3 expected = t.position + t.rotation * Vector3::Scale(t.scale, p);
        EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), expected));
        EXPECT_TRUE(Near(trs.MultiplyPoint(p), expected));
        // A vector has no position, so the translation must drop out.
        EXPECT_TRUE(Near(trs.MultiplyVector(p), t.rotation * Vector3::Scale(t.scale, p)));
        EXPECT_TRUE(Near(trs, Matrix4x4::Translate(t.position) * Matrix4x4::Rotate(t.rotation) *
                                  Matrix4x4::Scale(t.scale)));
        // Rotation has determinant 1 and translation adds nothing, which leaves the product of the
        // scales. The mirrored entry gives -0.25, so the sign is checked as well.
        EXPECT_NEAR(trs.Determinant(), t.scale.x * t.scale.y * t.scale.z, 1e-4f);
    }
}

TEST(Matrix4x4, InversesOfTRSGiveTheIdentity) {
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(testing::PrintToString(t.position));
        const Matrix4x4 trs = Matrix4x4::TRS(t.position, t.rotation, t.scale);
        // Built from the parts rather than by a general inversion. It is checked on both sides and
        // against Inverse, so the two routes must keep agreeing.
        const Matrix4x4 cheap = Matrix4x4::InverseTRS(t.position, t.rotation, t.scale);
        EXPECT_TRUE(Near(trs * cheap, Matrix4x4::Identity()));
        EXPECT_TRUE(Near(cheap * trs, Matrix4x4::Identity()));
        EXPECT_TRUE(Near(trs.Inverse() * trs, Matrix4x4::Identity()));
        EXPECT_TRUE(Near(trs.Inverse(), cheap));
    }
}

// The values fill storage order, so the first four are column 0. The bottom row comes out as (3,
// 0.5, 1, 2) instead of (0, 0, 0, 1), so an inverse that assumes an affine matrix would fail.
TEST(Matrix4x4, GeneralInverse) {
    Matrix4x4 a;
    const float values[16] = {2.0f, 1.0f, 0.0f, 3.0f, -1.0f, 4.0f, 2.0f, 0.5f,
                              0.0f, 3.0f, 5.0f, 1.0f, 1.0f,  2.0f, 1.0f, 2.0f};
    for (int i = 0; i < 16; ++i) {
        a.m[i] = values[i];
    }
    EXPECT_TRUE(Near(a * a.Inverse(), Matrix4x4::Identity()));
    EXPECT_TRUE(Near(a.Inverse() * a, Matrix4x4::Identity()));
    EXPECT_NEAR(a.Inverse().Determinant(), 1.0f / a.Determinant(), 1e-5f);
    EXPECT_TRUE(Near(a.Transposed().Inverse(), a.Inverse().Transposed()));
}

TEST(Matrix4x4, SingularMatricesInvertToZero) {
    // Row 1 becomes a copy of row 0, (1, 0, 0, 0), which makes the matrix singular without any row
    // or column scale being the cause.
    Matrix4x4 repeatedRow = Matrix4x4::Identity();
    repeatedRow(1, 0) = 1.0f;
    repeatedRow(1, 1) = 0.0f;
    repeatedRow(0, 0) = 1.0f;
    const Matrix4x4 singular[] = {Matrix4x4::Scale({1.0f, 0.0f, 1.0f}), Matrix4x4::Zero(),
                                  repeatedRow};
    for (const Matrix4x4& s : singular) {
        SCOPED_TRACE(testing::PrintToString(s));
        EXPECT_EQ(s.Determinant(), 0.0f);
        // Matrices without an inverse give all zeros rather than infinities or NaN, so a caller
        // can detect the case.
        EXPECT_TRUE(Near(s.Inverse(), Matrix4x4::Zero(), 0.0f));
    }
}

TEST(Matrix4x4, TransposedAndProducts) {
    const Matrix4x4 trs =
        Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(10, 20, 30), {2.0f, 2.0f, 2.0f});
    const Matrix4x4 t = trs.Transposed();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Transposing only moves elements, so exact equality is right here.
            EXPECT_EQ(t(row, col), trs(col, row));
        }
    }
    // With w = 1 the translation applies, and the last row of an affine matrix carries w through
    // unchanged, so no divide is needed.
    const Vector4 v{1.0f, -1.0f, 0.5f, 1.0f};
    const Vector4 product = trs * v;
    EXPECT_TRUE(Near(ToVector3(product), trs.MultiplyPoint3x4(ToVector3(v))));
    EXPECT_FLOAT_EQ(product.w, 1.0f);
    // Translate * Rotate rotates first.
    const Matrix4x4 moveAfterTurn = Matrix4x4::Translate({0.0f, 0.0f, 5.0f}) *
                                    Matrix4x4::Rotate(Quaternion::AngleAxis(90.0f, Vector3::Up()));
    // The turn takes forward to (1, 0, 0) and the move then adds 5 in z. In the opposite order the
    // point would end up at (6, 0, 0).
    EXPECT_TRUE(Near(moveAfterTurn.MultiplyPoint(Vector3::Forward()), {1.0f, 0.0f, 5.0f}));
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumOntoTheClipCube) {
    const float fov = 60.0f;
    const float aspect = 16.0f / 9.0f;
    const float nearPlane = 0.3f;
    const float farPlane = 1000.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, nearPlane, farPlane);
    // Half the height of the view at depth 1. Multiplying by a depth gives the edge of the frustum
    // there, which is how the corner cases below are placed.
    const float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * aspect;
    struct Case {
        Vector3 view, ndc;
    };
    // Depth is not linear. At 10 units it is 1000.3 / 999.7 - 600 / (999.7 * 10), about 0.940582,
    // so a hundredth of the distance already uses most of the depth range.
    const Case cases[] = {
        {{0.0f, 0.0f, nearPlane}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, farPlane}, {0.0f, 0.0f, 1.0f}},
        {{halfWidth * nearPlane, halfHeight * nearPlane, nearPlane}, {1.0f, 1.0f, -1.0f}},
        {{-halfWidth * farPlane, -halfHeight * farPlane, farPlane}, {-1.0f, -1.0f, 1.0f}},
        {{halfWidth * 10.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.940582f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.view));
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc, 1e-4f));
    }
    // Clip w is the view depth, so only what is in front of the camera survives clipping.
    EXPECT_FLOAT_EQ((p * Vector4{0.0f, 0.0f, 7.0f, 1.0f}).w, 7.0f);
}

TEST(Matrix4x4, OrthographicMapsTheBoxOntoTheClipCube) {
    const Matrix4x4 o = Matrix4x4::Orthographic(-4.0f, 4.0f, -2.0f, 3.0f, 0.5f, 100.0f);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4.0f, -2.0f, 0.5f}), {-1.0f, -1.0f, -1.0f}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4.0f, 3.0f, 100.0f}), {1.0f, 1.0f, 1.0f}));
    // The centre of the box: y is (-2 + 3) / 2 = 0.5 and z is (0.5 + 100) / 2 = 50.25.
    // Orthographic depth is linear, so the middle lands on 0.
    EXPECT_TRUE(Near(o.MultiplyPoint({0.0f, 0.5f, 50.25f}), {0.0f, 0.0f, 0.0f}));
}

TEST(Matrix4x4, LookAtIsTheCameraWorldMatrix) {
    const Vector3 eye{1.0f, 2.0f, 3.0f};
    const Vector3 target{4.0f, 2.0f, 7.0f};
    const Matrix4x4 world = Matrix4x4::LookAt(eye, target);
    EXPECT_TRUE(Near(world.MultiplyPoint3x4(Vector3::Zero()), eye));
    // The target is (3, 0, 4) away, at distance 5, so the viewing direction is (0.6, 0, 0.8).
    EXPECT_TRUE(Near(world.MultiplyVector(Vector3::Forward()), {0.6f, 0.0f, 0.8f}));
    EXPECT_TRUE(Near(world.MultiplyVector(Vector3::Up()), Vector3::Up()));
    // The view matrix puts the target straight ahead, 5 units down +z.
    EXPECT_TRUE(Near(world.Inverse().MultiplyPoint3x4(target), {0.0f, 0.0f, 5.0f}));
    // With eye and target equal there is no direction to face, so the rotation falls back to the
    // identity and only the position remains.
    EXPECT_TRUE(Near(Matrix4x4::LookAt(eye, eye), Matrix4x4::Translate(eye)));
}

TEST(Matrix4x4, MultiplyPointWithZeroWSkipsTheDivide) {
    // The camera's own position has view depth 0 and so clip w = 0. Dividing would give infinities
    // or NaN; the undivided z is returned instead, -2 * 10 * 1 / (10 - 1) = -20 / 9.
    const Matrix4x4 p = Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 10.0f);
    const Vector3 result = p.MultiplyPoint(Vector3::Zero());
    EXPECT_TRUE(Mathf::IsFinite(result.x) && Mathf::IsFinite(result.y) &&
                Mathf::IsFinite(result.z));
    EXPECT_TRUE(Near(result, {0.0f, 0.0f, -20.0f / 9.0f}));
}

}  // namespace
}  // namespace engine
