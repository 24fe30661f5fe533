/*
 * Pins down the scalar math helpers at the points where implementations tend to differ: halves,
 * signed zero, values too large for int, empty ranges and angles across the 0/360 seam. Most
 * checks are tables of inputs with results worked out by hand, and exact comparison is used where
 * the result is exactly representable. Clamped and unclamped variants are tested side by side, so
 * a change to one must not alter the other.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/math/MathUtil.hpp"

namespace engine {
namespace {

// One input with its results under the three rounding directions. The nearest value is kept as a
// float and cast for the int check.
struct RoundCase {
    float value;
    float rounded;
    int floor;
    int ceil;
};

class MathfRounding : public testing::TestWithParam<RoundCase> {};

TEST_P(MathfRounding, HalvesGoToEvenAndFloorCeilBracket) {
    const RoundCase& c = GetParam();
    // -0.0f equals 0.0f, so the case for -0.5 accepts either sign of zero.
    EXPECT_EQ(Mathf::Round(c.value), c.rounded);
    EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int>(c.rounded));
    EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MathfRounding,
    testing::Values(RoundCase{0.5f, 0.0f, 0, 1}, RoundCase{1.5f, 2.0f, 1, 2},
                    RoundCase{2.5f, 2.0f, 2, 3}, RoundCase{3.5f, 4.0f, 3, 4},
                    RoundCase{-0.5f, 0.0f, -1, 0}, RoundCase{-1.5f, -2.0f, -2, -1},
                    RoundCase{-2.5f, -2.0f, -3, -2}, RoundCase{0.49999997f, 0.0f, 0, 1},
                    RoundCase{2.5000002f, 3.0f, 2, 3}, RoundCase{-1.7f, -2.0f, -2, -1},
                    RoundCase{4.0f, 4.0f, 4, 4}, RoundCase{0.0f, 0.0f, 0, 0}));

// Converting an out-of-range float or a NaN to int is undefined behaviour in C++, so the limits
// have to be handled before the cast. NaN has no nearest integer and gives 0.
TEST(Mathf, ToIntSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so a test of the value, not of the sign bit, gives 1
    // here.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, ClampAndLerpFamily) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 2.0f), 2.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 2), 0);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    // Past the end the line carries on: 2 + (4 - 2) * 2 = 6, where Lerp above stops at 4.
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // 3s^2 - 2s^3 at 0.25 is 0.1875 - 0.03125 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f);
}

// The range may run downwards: from 10 to 0, the value 2.5 gives (2.5 - 10) / (0 - 10) = 0.75.
// When both ends are equal the division would be by zero, so the result is 0 whatever the value.
TEST(Mathf, InverseLerpIsClampedAndZeroForEmptyRange) {
    struct Case {
        float a, b, value, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 2.5f, 0.25f}, {10.0f, 0.0f, 2.5f, 0.75f}, {0.0f, 10.0f, 20.0f, 1.0f},
        {0.0f, 10.0f, -5.0f, 0.0f}, {3.0f, 3.0f, 3.0f, 0.0f},   {3.0f, 3.0f, 7.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.value);
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.value), c.expected);
    }
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.000001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-6f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-4f));
    // Relative for large magnitudes, where the absolute tolerance is below one ulp.
    EXPECT_TRUE(Mathf::Approximately(1e7f, 1e7f + 1.0f));
    // A difference of 10000 is one part in a thousand, too much even for the relative tolerance.
    EXPECT_FALSE(Mathf::Approximately(1e7f, 1.001e7f));
}

// The step is a positive distance and the target decides its direction. From 9 a step of 3 would
// reach 12, so it stops at 10.
TEST(Mathf, MoveTowardsStopsAtTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10.0f, 10.0f, 3.0f), 10.0f);
}

// Repeat wraps into [0, length), so -1 becomes 2 and 3 becomes 0. PingPong has a period of twice
// the length and runs back on the second half: 4 gives 6 - 4 = 2, and 7 wraps to 1. A length of 0
// gives 0 for both instead of dividing by zero.
TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f},  {2.0f, 3.0f, 2.0f, 2.0f}, {4.0f, 3.0f, 1.0f, 2.0f},
        {-1.0f, 3.0f, 2.0f, 1.0f}, {7.0f, 3.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 0.0f, 3.0f},
        {6.0f, 3.0f, 0.0f, 0.0f},  {5.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat);
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong);
    }
    // A tiny negative t must not round up to the excluded end of the range.
    EXPECT_LT(Mathf::Repeat(-1e-8f, 360.0f), 360.0f);
}

// The difference lies in (-180, 180]: exactly half a turn stays positive, while 181 becomes -179.
// Whole turns vanish, so 720 is no change from 0.
TEST(Mathf, AnglesTakeTheShortWayRound) {
    struct Case {
        float current, target, delta;
    };
    const Case cases[] = {
        {0.0f, 90.0f, 90.0f},   {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f},
        {0.0f, 180.0f, 180.0f}, {0.0f, 720.0f, 0.0f},    {-170.0f, 170.0f, -20.0f},
        {90.0f, -270.0f, 0.0f}, {0.0f, 181.0f, -179.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    // The result is not wrapped back: 350 plus half of the 20-degree difference is 360, not 0. In
    // the next check t is clamped to 1, giving 370.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 5.0f), 370.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // When the step covers the whole difference the target itself is returned, so this gives 10
    // and not the equivalent 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f, 1e-4f);
}

TEST(Mathf, IsFinite) {
    EXPECT_TRUE(Mathf::IsFinite(1.0f));
    EXPECT_FALSE(Mathf::IsFinite(Mathf::Infinity));
    EXPECT_FALSE(Mathf::IsFinite(std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace
}  // namespace engine
