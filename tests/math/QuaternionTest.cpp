/*
 * Pins down the conventions of the quaternion type: which way positive angles turn, the order in
 * which products and Euler angles apply, and what degenerate input returns. The first test checks
 * AngleAxis against plain vectors, and later tests build their expected rotations from AngleAxis,
 * so a failure there can make many others fail too. Most tests run a local table of cases through
 * one loop, with SCOPED_TRACE naming the row that failed. Where several answers are equally right,
 * the checks look at length, angle and axis instead of one fixed result.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"

namespace engine {
namespace {

using mathtest::IsUnit;
using mathtest::Near;
using mathtest::SameRotation;

// Flipping all four components gives the same rotation, because rotating a vector uses the
// quaternion twice and the signs cancel. The tests use it to feed a function the other
// representation of a rotation it has already seen.
constexpr Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Each row turns a vector both by the quaternion and by the matrix built from it, so the two paths
// cannot drift apart in sign. Seen from above, 90 degrees about Up takes Forward to Right.
TEST(Quaternion, PositiveAnglesTurnClockwiseSeenFromTheAxisTip) {
    struct Case {
        float degrees;
        Vector3 axis, v, expected;
    };
    // The last three rows cover unusual axes. An axis of length 3 must act like a unit one, 120
    // degrees about the diagonal moves x to y, y to z and z to x, and a zero axis must give no
    // turn at all, so Right stays Right.
    const Case cases[] = {
        {90.0f, Vector3::Up(), Vector3::Forward(), Vector3::Right()},
        {90.0f, Vector3::Right(), Vector3::Forward(), Vector3::Down()},
        {90.0f, Vector3::Forward(), Vector3::Up(), Vector3::Left()},
        {-90.0f, Vector3::Up(), Vector3::Forward(), Vector3::Left()},
        {180.0f, Vector3::Up() * 3.0f, Vector3::Right(), Vector3::Left()},
        {120.0f, {1.0f, 1.0f, 1.0f}, Vector3::Right(), Vector3::Up()},
        {45.0f, Vector3::Zero(), Vector3::Right(), Vector3::Right()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.degrees << " about " << testing::PrintToString(c.axis));
        const Quaternion q = Quaternion::AngleAxis(c.degrees, c.axis);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * c.v, c.expected));
        EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(c.v), c.expected));
    }
}

// (a * b) * v equals a * (b * v), so the factor nearest the vector acts first. Quarter turns about
// two different axes do not commute, which is why the two orders below end in different places.
TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::AngleAxis(90.0f, Vector3::Up());
    const Quaternion pitch = Quaternion::AngleAxis(90.0f, Vector3::Right());
    // Pitch first sends Forward down, and yaw leaves Down alone.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Forward(), Vector3::Down()));
    // Yaw first sends Forward right, and pitch leaves Right alone.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::Forward(), Vector3::Right()));
    // The compound form multiplies on the right, so the rotation added last is the first to reach
    // the vector.
    Quaternion q = yaw;
    q *= pitch;
    EXPECT_TRUE(SameRotation(q, yaw * pitch));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Each pair would land elsewhere in any other order.
    EXPECT_TRUE(Near(Quaternion::Euler(0.0f, 90.0f, 90.0f) * Vector3::Up(), Vector3::Forward()));
    // Z takes Right to Up, then X takes Up to Forward. With X first, Right would stay put and Z
    // would leave it at Up.
    EXPECT_TRUE(Near(Quaternion::Euler(90.0f, 0.0f, 90.0f) * Vector3::Right(), Vector3::Forward()));
    // X takes Up to Forward, then Y takes Forward to Right. With Y first, Up would stay put and X
    // would leave it at Forward.
    EXPECT_TRUE(Near(Quaternion::Euler(90.0f, 90.0f, 0.0f) * Vector3::Up(), Vector3::Right()));
    // The arguments go in as x, y, z but the product reads Y * X * Z. Three different angles make
    // a swapped pair show up.
    const Vector3 angles{20.0f, 30.0f, 40.0f};
    EXPECT_TRUE(SameRotation(Quaternion::Euler(angles),
                             Quaternion::AngleAxis(30.0f, Vector3::Up()) *
                                 Quaternion::AngleAxis(20.0f, Vector3::Right()) *
                                 Quaternion::AngleAxis(40.0f, Vector3::Forward()),
                             1e-3f));
}

// Angles in degrees: in goes to Euler, and out is the one triple that EulerAngles must give back,
// up to whole turns.
struct EulerCase {
    Vector3 in;
    Vector3 out;
};

class QuaternionEulerAngles : public testing::TestWithParam<EulerCase> {};

// The round trip alone would accept any triple that describes the rotation, such as (120, 0, 0) in
// place of (60, 180, 180). The comparison with the table pins down which one is returned.
TEST_P(QuaternionEulerAngles, ReturnsCanonicalAnglesOfTheSameRotation) {
    const EulerCase& c = GetParam();
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 angles = q.EulerAngles();
    SCOPED_TRACE("got " + testing::PrintToString(angles));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(angles), q, 0.02f));
    for (int i = 0; i < 3; ++i) {
        // 359.9999 and 0 are both fine answers for a zero angle.
        EXPECT_NEAR(Mathf::DeltaAngle(angles[i], c.out[i]), 0.0f, 2e-3f) << "component " << i;
        // The upper bound is exclusive, and plain wrapping can break it: in float, -1e-6 + 360
        // rounds to exactly 360.
        EXPECT_GE(angles[i], 0.0f);
        EXPECT_LT(angles[i], 360.0f);
    }
}

// The TEST_P body runs once for each row here. Expected x stays within 90 degrees of zero, written
// as 0 to 90 or 270 to 360. At the poles z is reported as 0 and y takes up the rest: 30 - 10 = 20
// for x = 90, and 30 + 10 = 40 for x = -90.
INSTANTIATE_TEST_SUITE_P(
    Table, QuaternionEulerAngles,
    testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                    EulerCase{{-30, -45, -60}, {330, 315, 300}},
                    EulerCase{{10, 350, 359}, {10, 350, 359}},
                    // Past the pole the same rotation has x in range and y, z turned round.
                    EulerCase{{120, 0, 0}, {60, 180, 180}},
                    EulerCase{{89.5f, 20, 30}, {89.5f, 20, 30}},
                    // Gimbal lock: only y - z (x = 90) or y + z (x = -90) survives.
                    EulerCase{{90, 30, 10}, {90, 20, 0}}, EulerCase{{-90, 30, 10}, {270, 40, 0}},
                    EulerCase{{0, 720, -360}, {0, 0, 0}}));

// The angle comes back non-negative and the axis carries the direction, so -90 about Up reads as
// 90 about Down. An angle above 180 is kept: 270 about Right is not turned into 90 about Left.
TEST(Quaternion, ToAngleAxis) {
    struct Case {
        Quaternion q;
        float degrees;
        Vector3 axis;
    };
    // No turn has no axis of its own, so Right is the agreed answer. The negated identity has w =
    // -1, for which 2 * acos(w) would be 360, yet it must report 0 as well.
    const Case cases[] = {
        {Quaternion::AngleAxis(90.0f, Vector3::Up()), 90.0f, Vector3::Up()},
        {Quaternion::AngleAxis(-90.0f, Vector3::Up()), 90.0f, Vector3::Down()},
        {Quaternion::AngleAxis(270.0f, Vector3::Right()), 270.0f, Vector3::Right()},
        {Quaternion::AngleAxis(30.0f, {0.0f, 0.0f, 2.0f}), 30.0f, Vector3::Forward()},
        {Quaternion::Identity(), 0.0f, Vector3::Right()},
        {Negated(Quaternion::Identity()), 0.0f, Vector3::Right()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.q));
        // No row expects a negative angle, so an output that was never written fails the check.
        float degrees = -1.0f;
        Vector3 axis;
        c.q.ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis));
    }
}

TEST(Quaternion, LookRotationFacesForwardWithUpAsUprightAsPossible) {
    struct Case {
        Vector3 forward, up;
    };
    // Forward need not have unit length. The row facing (0, 0, -4) is a half turn about Up, whose
    // quaternion has w = 0, so a method that divides by w breaks there. The last row tilts up
    // sideways and expects a roll about forward.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Up()},      {Vector3::Right(), Vector3::Up()},
        {{1.0f, 2.0f, 3.0f}, Vector3::Up()},      {{0.0f, 0.0f, -4.0f}, Vector3::Up()},
        {Vector3::Forward(), {1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.forward) + " " + testing::PrintToString(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized()));
        // Up lands in the plane of forward and up, on up's side.
        const Vector3 up = q * Vector3::Up();
        // For forward (1, 2, 3) and up (0, 1, 0), the part along forward is 2/14 of it, which
        // leaves (-1/7, 5/7, -3/7) before normalizing.
        const Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, c.forward).Normalized();
        EXPECT_TRUE(Near(up, expectedUp));
    }
    // Leaving out the second argument must act like passing Vector3::Up().
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()),
                             Quaternion::AngleAxis(90.0f, Vector3::Up())));
}

// Without a usable up direction the roll about forward is arbitrary, so these cases check only
// unit length and where Forward lands. A zero forward gives no direction at all and must return
// the identity.
TEST(Quaternion, LookRotationDegenerateInputsStillGiveRotations) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    const Vector3 forwards[] = {Vector3::Up(), Vector3::Down(), {0.0f, 5.0f, 0.0f}};
    for (const Vector3& forward : forwards) {
        SCOPED_TRACE(testing::PrintToString(forward));
        const Quaternion q = Quaternion::LookRotation(forward, Vector3::Up());
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Vector3::Forward(), forward.Normalized()));
    }
    // This direction lies on no coordinate axis, so a fallback that only recognises straight up or
    // down would miss that forward and up are parallel.
    const Vector3 slanted{0.3f, 1.0f, -0.5f};
    const Quaternion alongUp = Quaternion::LookRotation(slanted, slanted * 2.0f);
    EXPECT_TRUE(IsUnit(alongUp));
    EXPECT_TRUE(Near(alongUp * Vector3::Forward(), slanted.Normalized()));
    const Quaternion noUp = Quaternion::LookRotation(Vector3::Right(), Vector3::Zero());
    EXPECT_TRUE(IsUnit(noUp));
    EXPECT_TRUE(Near(noUp * Vector3::Forward(), Vector3::Right()));
}

TEST(Quaternion, FromToRotation) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // Lengths are ignored: (2, 0, 0) to (1, 1, 0) is 45 degrees. Opposite vectors have a zero
    // cross product, so the axis has to come from elsewhere. In the last row the cross product is
    // only about 1e-4 long, and the result must still be a unit quaternion.
    const Case cases[] = {
        {Vector3::Right(), Vector3::Up(), 90.0f},
        {{2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 45.0f},
        {Vector3::Forward(), Vector3::Forward() * 3.0f, 0.0f},
        {Vector3::Forward(), Vector3::Back(), 180.0f},
        {Vector3::Up(), Vector3::Down(), 180.0f},
        {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0f}, 180.0f},
        {{1.0f, 0.0f, 0.0f}, {-1.0f, 1e-4f, 0.0f}, 180.0f - 1e-4f * Mathf::Rad2Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-3f));
        // Many rotations carry one vector onto another, and the angle shows that the smallest one
        // was chosen.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), c.degrees, 1e-2f);
    }
    // Turning forward round keeps a character upright rather than flipping it over.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(),
             Vector3::Up()));
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()),
                             Quaternion::Identity()));
}

TEST(Quaternion, SlerpFollowsTheShorterArcAtConstantSpeed) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90.0f, Vector3::Up());
    struct Case {
        float t;
        float degreesClamped, degreesUnclamped;
    };
    // The angle is t times 90 degrees. At t = 2 the clamped form stops at 90 while the other goes
    // on to 180, and at t = -0.5 they give 0 and -45.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},   {0.25f, 22.5f, 22.5f}, {0.5f, 45.0f, 45.0f},
        {1.0f, 90.0f, 90.0f}, {2.0f, 90.0f, 180.0f}, {-0.5f, 0.0f, -45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t);
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, c.t),
                                 Quaternion::AngleAxis(c.degreesClamped, Vector3::Up())));
        EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, c.t),
                                 Quaternion::AngleAxis(c.degreesUnclamped, Vector3::Up())));
    }
    // 350 degrees is 10 the other way: the midpoint with +10 is the identity.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::AngleAxis(10.0f, Vector3::Up()),
                                               Quaternion::AngleAxis(350.0f, Vector3::Up()), 0.5f),
                             Quaternion::Identity()));
}

TEST(Quaternion, InterpolatingOppositeRotations) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    // q and -q are one rotation: nothing to interpolate, and no division by sin(0).
    for (float t : {0.0f, 0.5f, 1.0f}) {
        EXPECT_TRUE(IsUnit(Quaternion::Slerp(q, Negated(q), t)));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(q, Negated(q), t), q));
        // A plain blend at t = 0.5 would be 0.5q - 0.5q = 0, which cannot be normalized, so the
        // ends must first be brought to the same sign.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(q, Negated(q), t), q));
    }
    // Half a turn apart, both ways round are equally short; either way the midpoint is a
    // quarter turn from each end about the same axis.
    const Quaternion halfTurn = Quaternion::AngleAxis(180.0f, Vector3::Up());
    // The dot product of these ends is zero up to rounding, so rounding may decide which way round
    // is taken. The checks below therefore hold for both ways.
    for (const Quaternion& middle : {Quaternion::Slerp(Quaternion::Identity(), halfTurn, 0.5f),
                                     Quaternion::Lerp(Quaternion::Identity(), halfTurn, 0.5f)}) {
        SCOPED_TRACE(testing::PrintToString(middle));
        EXPECT_TRUE(IsUnit(middle));
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), middle), 90.0f, 1e-3f);
        EXPECT_NEAR(Quaternion::Angle(middle, halfTurn), 90.0f, 1e-3f);
        EXPECT_TRUE(Near(middle * Vector3::Up(), Vector3::Up()));
    }
}

TEST(Quaternion, LerpIsNormalisedAndClamped) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(60.0f, Vector3::Right());
    EXPECT_TRUE(IsUnit(Quaternion::Lerp(a, b, 0.3f)));
    EXPECT_TRUE(
        SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(30.0f, Vector3::Right())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 5.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -5.0f), a));
}

TEST(Quaternion, RotateTowardsStepsByAtMostMaxDegrees) {
    struct Case {
        Quaternion from, to;
        float maxDegrees;
        Quaternion expected;
    };
    const Quaternion quarter = Quaternion::AngleAxis(90.0f, Vector3::Up());
    const Quaternion halfTurn = Quaternion::AngleAxis(180.0f, Vector3::Right());
    // A limit of 200 with only 90 degrees left must land on the target. In the last two rows the
    // remaining angle is zero, so a step fraction of limit over angle would divide by zero.
    const Case cases[] = {
        {Quaternion::Identity(), quarter, 30.0f, Quaternion::AngleAxis(30.0f, Vector3::Up())},
        {Quaternion::Identity(), quarter, 200.0f, quarter},
        {quarter, quarter, 10.0f, quarter},
        {quarter, Negated(quarter), 10.0f, quarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        const Quaternion result = Quaternion::RotateTowards(c.from, c.to, c.maxDegrees);
        EXPECT_TRUE(IsUnit(result));
        EXPECT_TRUE(SameRotation(result, c.expected));
    }
    // Towards a half turn either way round is as short; the step still has the right size
    // and axis.
    const Quaternion step = Quaternion::RotateTowards(Quaternion::Identity(), halfTurn, 45.0f);
    EXPECT_TRUE(IsUnit(step));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), step), 45.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(step, halfTurn), 135.0f, 1e-3f);
    EXPECT_TRUE(Near(step * Vector3::Right(), Vector3::Right()));
}

TEST(Quaternion, AngleDotAndInverse) {
    const Quaternion q = Quaternion::Euler(15.0f, 70.0f, -40.0f);
    EXPECT_NEAR(Quaternion::Angle(q, q), 0.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(q, Negated(q)), 0.0f, 1e-2f);
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270.0f, Vector3::Up())),
        90.0f, 1e-3f);
    // Near 1 a float dot product is too coarse for this angle: 2 * acos could give about 0.040 or
    // 0.056 degrees, and both miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(q, q * Quaternion::AngleAxis(0.05f, Vector3::Right())), 0.05f,
                5e-3f);
    EXPECT_FLOAT_EQ(Quaternion::Dot(Quaternion::Identity(), Quaternion::Identity()), 1.0f);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    EXPECT_TRUE(
        Near(Quaternion::Inverse(q) * (q * Vector3{1.0f, 2.0f, 3.0f}), Vector3{1.0f, 2.0f, 3.0f}));
    // Inverse undoes a non-unit quaternion's product too.
    const Quaternion scaled{q.x * 2.0f, q.y * 2.0f, q.z * 2.0f, q.w * 2.0f};
    // The squared length here is 4, so multiplying by the conjugate alone would give w = 4. The
    // inverse must also divide by the squared length.
    const Quaternion product = scaled * Quaternion::Inverse(scaled);
    EXPECT_NEAR(product.w, 1.0f, 1e-5f);
    // A zero quaternion has no inverse, and the identity is returned in place of a division by
    // zero.
    EXPECT_TRUE(Quaternion::ExactlyEqual(Quaternion::Inverse({0.0f, 0.0f, 0.0f, 0.0f}),
                                         Quaternion::Identity()));
}

TEST(Quaternion, NormalizedAndEquality) {
    const Quaternion q = Quaternion{0.0f, 2.0f, 0.0f, 2.0f}.Normalized();
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(SameRotation(q, Quaternion::AngleAxis(90.0f, Vector3::Up())));
    EXPECT_TRUE(Quaternion::ExactlyEqual(Quaternion{0.0f, 0.0f, 0.0f, 0.0f}.Normalized(),
                                         Quaternion::Identity()));
    // Equality compares rotations, not components: opposite signs are equal, and so are turns 0.01
    // degrees apart, while a full degree is not. Use ExactlyEqual where the components themselves
    // matter.
    EXPECT_EQ(q, Negated(q));
    EXPECT_NE(q, Quaternion::AngleAxis(91.0f, Vector3::Up()));
    EXPECT_EQ(q, Quaternion::AngleAxis(90.01f, Vector3::Up()));
}

}  // namespace
}  // namespace engine
