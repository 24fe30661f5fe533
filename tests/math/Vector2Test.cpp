/*
 * Checks the 2D vector's arithmetic, tolerant equality, lengths, angles and interpolation. Two
 * identities are proved at compile time and the rest run as tests. ExactlyEqual is used where the
 * expected floats are exact, and Near where rounding may creep in.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {
namespace {

using mathtest::Near;

// A wrong result here stops the build, and so does an operator that is no longer constexpr.
static_assert(Vector2{1, 2} - Vector2{1, 1} == Vector2::Up());
static_assert(Vector2::Dot(Vector2::Right(), Vector2::Up()) == 0.0f);

TEST(Vector2, ArithmeticAndEquality) {
    // The value goes (1, 2), (2, 3), (4, 6), (3, 5), (1.5, 2.5), all exact in binary, so no
    // tolerance is needed.
    Vector2 v{1.0f, 2.0f};
    v += Vector2::One();
    v *= 2.0f;
    v -= {1.0f, 1.0f};
    v /= 2.0f;
    EXPECT_TRUE(Vector2::ExactlyEqual(v, {1.5f, 2.5f}));
    EXPECT_TRUE(Vector2::ExactlyEqual(-v, {-1.5f, -2.5f}));
    EXPECT_TRUE(Vector2::ExactlyEqual(0.5f * v, v * 0.5f));
    EXPECT_EQ(v[0], 1.5f);
    // A difference of 5e-6 counts as equal and 2e-5 does not.
    EXPECT_EQ((Vector2{1.0f, 0.0f}), (Vector2{1.000005f, 0.0f}));
    EXPECT_NE((Vector2{1.0f, 0.0f}), (Vector2{1.00002f, 0.0f}));
}

TEST(Vector2, LengthNormalizeAndDistance) {
    EXPECT_FLOAT_EQ((Vector2{3.0f, 4.0f}).Length(), 5.0f);
    EXPECT_TRUE(Near((Vector2{3.0f, 4.0f}).Normalized(), {0.6f, 0.8f}));
    EXPECT_TRUE(Vector2::ExactlyEqual(Vector2::Zero().Normalized(), Vector2::Zero()));
    // Too short to have a reliable direction, so it gives zero and not Right.
    EXPECT_TRUE(Vector2::ExactlyEqual((Vector2{1e-6f, 0.0f}).Normalized(), Vector2::Zero()));
    EXPECT_FLOAT_EQ(Vector2::Distance({1.0f, 1.0f}, {4.0f, 5.0f}), 5.0f);
}

TEST(Vector2, Angles) {
    struct Case {
        Vector2 from, to;
        float signedDegrees;
    };
    // Counterclockwise is positive, exact opposites give +180, and a zero vector gives 0.
    const Case cases[] = {
        {Vector2::Right(), Vector2::Up(), 90.0f},  {Vector2::Up(), Vector2::Right(), -90.0f},
        {Vector2::Right(), {-1.0f, 0.0f}, 180.0f}, {Vector2::Right(), {1.0f, 1.0f}, 45.0f},
        {Vector2::Zero(), Vector2::Up(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " " + testing::PrintToString(c.to));
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedDegrees, 1e-4f);
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), Mathf::Abs(c.signedDegrees), 1e-4f);
    }
}

TEST(Vector2, InterpolationAndSteps) {
    const Vector2 a{0.0f, 0.0f};
    const Vector2 b{4.0f, -2.0f};
    EXPECT_TRUE(Near(Vector2::Lerp(a, b, 0.25f), {1.0f, -0.5f}));
    EXPECT_TRUE(Near(Vector2::Lerp(a, b, 4.0f), b));
    EXPECT_TRUE(Near(Vector2::LerpUnclamped(a, b, 2.0f), {8.0f, -4.0f}));
    // The distance is 5, so a step of 2.5 goes half way. A step of 6 stops at the target.
    EXPECT_TRUE(Near(Vector2::MoveTowards(a, {3.0f, 4.0f}, 2.5f), {1.5f, 2.0f}));
    EXPECT_TRUE(Near(Vector2::MoveTowards(a, {3.0f, 4.0f}, 6.0f), {3.0f, 4.0f}));
    EXPECT_TRUE(Near(Vector2::MoveTowards(b, b, 1.0f), b));
    EXPECT_TRUE(Near(Vector2::ClampLength({3.0f, 4.0f}, 1.0f), {0.6f, 0.8f}));
    EXPECT_TRUE(Vector2::ExactlyEqual(Vector2::Scale({2.0f, 3.0f}, {4.0f, -1.0f}), {8.0f, -3.0f}));
    EXPECT_TRUE(Vector2::ExactlyEqual(Vector2::Min({2.0f, 3.0f}, {4.0f, -1.0f}), {2.0f, -1.0f}));
    EXPECT_TRUE(Vector2::ExactlyEqual(Vector2::Max({2.0f, 3.0f}, {4.0f, -1.0f}), {4.0f, 3.0f}));
}

}  // namespace
}  // namespace engine
