/*
 * Checks the 3D vector: arithmetic, the axis convention, angles, projection, stepping and
 * conversion to and from the 2D type. Identities that hold at compile time are static assertions,
 * and the rest are tests, many driven by small tables. Zero and tiny vectors come up again and
 * again, because normalizing, projecting or stepping would otherwise divide by zero. One test also
 * rotates with a quaternion, which ties the sign of SignedAngle to that of AngleAxis.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
namespace {

using mathtest::Near;

// The arithmetic is constexpr so constants can be built at compile time.
static_assert(Vector3{1, 2, 3} + Vector3{1, 1, 1} == Vector3{2, 3, 4});
// The scalar may stand on either side, which takes two separate operators.
static_assert(2.0f * Vector3{1, 2, 3} == Vector3{1, 2, 3} * 2.0f);
static_assert(Vector3::Cross(Vector3::Right(), Vector3::Up()) == Vector3::Forward());
static_assert(Vector3{1, 2, 3}[2] == 3.0f);

TEST(Vector3, CompoundOperatorsAndIndexing) {
    // The steps give (2, 3, 4), (2, 2, 4), (4, 4, 8) and (1, 1, 2), all exact in float.
    Vector3 v{1.0f, 2.0f, 3.0f};
    v += {1.0f, 1.0f, 1.0f};
    v -= {0.0f, 1.0f, 0.0f};
    v *= 2.0f;
    v /= 4.0f;
    EXPECT_TRUE(Vector3::ExactlyEqual(v, {1.0f, 1.0f, 2.0f}));
    // Writing through the index must change the named member, so the operator has to return a
    // reference and not a copy.
    v[1] = 7.0f;
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_TRUE(Vector3::ExactlyEqual(-v, {-1.0f, -7.0f, -2.0f}));
    EXPECT_TRUE(Vector3::ExactlyEqual(Vector3{2.0f, 4.0f, 6.0f} / 2.0f, {1.0f, 2.0f, 3.0f}));
}

TEST(Vector3, EqualityIsWithinOneHundredThousandth) {
    EXPECT_EQ((Vector3{1.0f, 2.0f, 3.0f}), (Vector3{1.000005f, 2.0f, 3.0f}));
    EXPECT_NE((Vector3{1.0f, 2.0f, 3.0f}), (Vector3{1.00002f, 2.0f, 3.0f}));
    // The same pair passes == above, so only this function can tell such close values apart.
    EXPECT_FALSE(Vector3::ExactlyEqual({1.0f, 2.0f, 3.0f}, {1.000005f, 2.0f, 3.0f}));
}

// Right, Up and Forward form a cycle: the cross product of two neighbours in order gives the
// third, and swapping the operands flips the sign, so Up with Right gives Back.
TEST(Vector3, DirectionsAreLeftHanded) {
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Right()), Vector3::Back());
    EXPECT_EQ(-Vector3::Left(), Vector3::Right());
    EXPECT_EQ(-Vector3::Down(), Vector3::Up());
    EXPECT_EQ(-Vector3::Back(), Vector3::Forward());
}

TEST(Vector3, NormalizedTreatsTinyVectorsAsZero) {
    struct Case {
        Vector3 v;
        Vector3 expected;
    };
    // A length of 1e-6 is treated as zero while 2e-5 still becomes a full unit vector, so the
    // cutoff lies between them. Callers must expect a zero result as well as a unit one.
    const Case cases[] = {
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},  {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},  {{1e-6f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{2e-5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        EXPECT_TRUE(Near(c.v.Normalized(), c.expected, 1e-6f));
        // The in-place form must match the returning form bit for bit, including its zero case.
        Vector3 inPlace = c.v;
        inPlace.Normalize();
        EXPECT_TRUE(Vector3::ExactlyEqual(inPlace, c.v.Normalized()));
    }
    EXPECT_FLOAT_EQ((Vector3{3.0f, 0.0f, 4.0f}).Length(), 5.0f);
    EXPECT_FLOAT_EQ((Vector3{3.0f, 0.0f, 4.0f}).SqrLength(), 25.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1.0f, 1.0f, 1.0f}, {1.0f, 4.0f, 5.0f}), 5.0f);
}

TEST(Vector3, AngleIsUnsignedAndZeroForZeroVectors) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), 90.0f},
        {Vector3::Forward(), Vector3::Back(), 180.0f},
        {Vector3::Forward(), Vector3::Forward() * 5.0f, 0.0f},
        {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 45.0f},
        {Vector3::Zero(), Vector3::Up(), 0.0f},
        {Vector3::Up(), Vector3::Zero(), 0.0f},
        // acos of the dot would lose this small angle entirely in float.
        {{1.0f, 0.0f, 0.0f}, {1.0f, 1e-4f, 0.0f}, 1e-4f * Mathf::Rad2Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " " + testing::PrintToString(c.to));
        // The smallest angle in the table is about 0.0057 degrees, so a tolerance much wider than
        // this one would let a lost angle pass.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f);
    }
}

TEST(Vector3, SignedAngleAgreesWithAngleAxis) {
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f,
                1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f,
                1e-4f);
    const Vector3 from{1.0f, 0.2f, 0.3f};
    const Vector3 to{-0.4f, 0.1f, 1.0f};
    // Taking the axis from the cross product makes the angle positive, and turning from by that
    // angle about it must land on to. Seen along the opposite axis the same turn is negative.
    const Vector3 axis = Vector3::Cross(from, to).Normalized();
    const float angle = Vector3::SignedAngle(from, to, axis);
    EXPECT_TRUE(Near(Quaternion::AngleAxis(angle, axis) * from.Normalized(), to.Normalized()));
    EXPECT_NEAR(Vector3::SignedAngle(from, to, -axis), -angle, 1e-4f);
}

TEST(Vector3, ProjectionAndReflection) {
    const Vector3 v{3.0f, 4.0f, 5.0f};
    // The direction need not be a unit vector: the dot product 8 over the squared length 4 gives
    // 2, and 2 * (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, {0.0f, 2.0f, 0.0f}), {0.0f, 4.0f, 0.0f}));
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3::Zero()), Vector3::Zero()));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0.0f, 3.0f, 0.0f}), {3.0f, 0.0f, 5.0f}));
    // With no normal there is nothing to remove, so the vector comes back unchanged.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::Zero()), v));
    // Reflection takes away twice the part along the normal: here that part is -1, so y goes from
    // -1 to 1.
    EXPECT_TRUE(Near(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::Up()), {1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(
        Near(Vector3::Reflect({1.0f, -1.0f, 2.0f}, Vector3::Right()), {-1.0f, -1.0f, 2.0f}));
}

TEST(Vector3, LerpClampsAndUnclampedExtrapolates) {
    const Vector3 a{0.0f, 0.0f, 0.0f};
    const Vector3 b{2.0f, 4.0f, -6.0f};
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.5f), {1.0f, 2.0f, -3.0f}));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 1.5f), b));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, -1.0f), a));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 1.5f), {3.0f, 6.0f, -9.0f}));
}

TEST(Vector3, MoveTowardsNeverOvershoots) {
    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    // In the third row the distance is 5, so a step of 2.5 goes half way. The last two rows start
    // on the target, where dividing by the distance would give NaN, even more so with a zero step.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3.0f, {3, 0, 0}},      {{0, 0, 0}, {0, 3, 4}, 10.0f, {0, 3, 4}},
        {{0, 0, 0}, {0, 3, 4}, 2.5f, {0, 1.5f, 2.0f}}, {{1, 1, 1}, {1, 1, 1}, 1.0f, {1, 1, 1}},
        {{1, 1, 1}, {1, 1, 1}, 0.0f, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.current) + " " + testing::PrintToString(c.target));
        EXPECT_TRUE(Near(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected));
    }
}

TEST(Vector3, ClampLength) {
    EXPECT_TRUE(Near(Vector3::ClampLength({0.0f, 3.0f, 4.0f}, 2.5f), {0.0f, 1.5f, 2.0f}));
    EXPECT_TRUE(Near(Vector3::ClampLength({0.0f, 3.0f, 4.0f}, 10.0f), {0.0f, 3.0f, 4.0f}));
    // An infinite limit means no limit. Scaling by limit over length without comparing them first
    // would give infinities.
    EXPECT_TRUE(
        Near(Vector3::ClampLength({0.0f, 3.0f, 4.0f}, Mathf::Infinity), {0.0f, 3.0f, 4.0f}));
    // A negative limit must not flip the vector round.
    EXPECT_TRUE(Near(Vector3::ClampLength({0.0f, 3.0f, 4.0f}, -1.0f), Vector3::Zero()));
}

TEST(Vector3, ComponentwiseHelpers) {
    const Vector3 a{1.0f, -2.0f, 3.0f};
    const Vector3 b{-1.0f, 5.0f, 2.0f};
    EXPECT_TRUE(Vector3::ExactlyEqual(Vector3::Scale(a, b), {-1.0f, -10.0f, 6.0f}));
    EXPECT_TRUE(Vector3::ExactlyEqual(Vector3::Min(a, b), {-1.0f, -2.0f, 2.0f}));
    EXPECT_TRUE(Vector3::ExactlyEqual(Vector3::Max(a, b), {1.0f, 5.0f, 3.0f}));
    // The products are -1, -10 and 6, which sum to -5.
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), -5.0f);
}

// Going to 2D drops z and coming back fills it with 0, so a round trip from 3D loses the depth.
TEST(Vector3, ConversionsToAndFromVector2) {
    EXPECT_TRUE(Vector3::ExactlyEqual(ToVector3(Vector2{1.0f, 2.0f}), {1.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Vector2::ExactlyEqual(ToVector2(Vector3{1.0f, 2.0f, 3.0f}), {1.0f, 2.0f}));
}

}  // namespace
}  // namespace engine
