#include <gtest/gtest.h>

#include "MathTestSupport.hpp"
#include "engine/math/MathUtil.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
namespace {

using mathtest::Near;

// With smoothTime 1 and dt 0.5: omega = 2, x = 1, e = 1 / (1 + 1 + 0.48 + 0.235) = 1 / 2.715.
// Starting at rest at 0 towards 10, step n lands on 10 - 10 (n + 1) e^n with velocity
// 20 n e^n, which the values below spell out.
struct Step {
    float position;
    float velocity;
};
constexpr Step kStepsFromZeroToTen[] = {
    {2.6335175f, 7.3664825f},  // 10 - 20 e,     20 e
    {5.9301202f, 5.4265064f},  // 10 - 30 e^2,   40 e^2
    {8.0012868f, 2.9980699f},  // 10 - 40 e^3,   60 e^3
    {9.0797821f, 1.4723486f},  // 10 - 50 e^4,   80 e^4
};
constexpr float kE = 1.0f / 2.715f;

TEST(SmoothDamp, ScalarFollowsTheHandComputedSteps) {
    float current = 0.0f;
    float velocity = 0.0f;
    for (const Step& step : kStepsFromZeroToTen) {
        current = Mathf::SmoothDamp(current, 10.0f, velocity, 1.0f, 0.5f);
        EXPECT_NEAR(current, step.position, 1e-5f);
        EXPECT_NEAR(velocity, step.velocity, 1e-5f);
    }
}

TEST(SmoothDamp, ScalarIsSymmetricForNegativeTargets) {
    float current = 0.0f;
    float velocity = 0.0f;
    for (const Step& step : kStepsFromZeroToTen) {
        current = Mathf::SmoothDamp(current, -10.0f, velocity, 1.0f, 0.5f);
        EXPECT_NEAR(current, -step.position, 1e-5f);
        EXPECT_NEAR(velocity, -step.velocity, 1e-5f);
    }
}

TEST(SmoothDamp, VectorFollowsTheSameStepsAlongAnyDirection) {
    const Vector3 direction = Vector3{1.0f, -2.0f, 2.0f} / 3.0f;
    const Vector3 start{4.0f, 5.0f, 6.0f};
    Vector3 current = start;
    Vector3 velocity;
    Vector2 current2;
    Vector2 velocity2;
    for (const Step& step : kStepsFromZeroToTen) {
        current = Vector3::SmoothDamp(current, start + direction * 10.0f, velocity, 1.0f, 0.5f);
        EXPECT_TRUE(Near(current, start + direction * step.position, 1e-5f));
        EXPECT_TRUE(Near(velocity, direction * step.velocity, 1e-5f));
        current2 = Vector2::SmoothDamp(current2, {0.0f, 10.0f}, velocity2, 1.0f, 0.5f);
        EXPECT_TRUE(Near(current2, {0.0f, step.position}, 1e-5f));
        EXPECT_TRUE(Near(velocity2, {0.0f, step.velocity}, 1e-5f));
    }
}

TEST(SmoothDamp, PassingTheGoalSnapsToItAndStops) {
    // Moving fast towards 1: unclamped the step would land on 1 + 48 e.
    float velocity = 100.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 1.0f, 0.5f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = -100.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, -1.0f, velocity, 1.0f, 0.5f), -1.0f);
    EXPECT_EQ(velocity, 0.0f);

    Vector3 velocity3{0.0f, 0.0f, 100.0f};
    EXPECT_TRUE(Vector3::ExactlyEqual(
        Vector3::SmoothDamp(Vector3::Zero(), Vector3::Forward(), velocity3, 1.0f, 0.5f),
        Vector3::Forward()));
    EXPECT_TRUE(Vector3::ExactlyEqual(velocity3, Vector3::Zero()));

    Vector2 velocity2{100.0f, 0.0f};
    EXPECT_TRUE(Vector2::ExactlyEqual(
        Vector2::SmoothDamp(Vector2::Zero(), Vector2::Right(), velocity2, 1.0f, 0.5f),
        Vector2::Right()));
    EXPECT_TRUE(Vector2::ExactlyEqual(velocity2, Vector2::Zero()));
}

TEST(SmoothDamp, MaxSpeedLimitsHowFarTheGoalCanPull) {
    // maxSpeed 2 over smoothTime 1 caps the change at 2: the goal acts as if it were at 2.
    float velocity = 0.0f;
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 0.5f, 2.0f), 2.0f - 4.0f * kE,
                1e-5f);
    EXPECT_NEAR(velocity, 4.0f * kE, 1e-5f);

    // For vectors the length of the change is what is capped, not each component.
    const Vector3 target{300.0f, 400.0f, 0.0f};
    const Vector3 direction{0.6f, 0.8f, 0.0f};
    Vector3 velocity3;
    const Vector3 result =
        Vector3::SmoothDamp(Vector3::Zero(), target, velocity3, 1.0f, 0.5f, 2.0f);
    EXPECT_TRUE(Near(result, direction * (2.0f - 4.0f * kE), 1e-5f));
    EXPECT_TRUE(Near(velocity3, direction * (4.0f * kE), 1e-5f));
}

TEST(SmoothDamp, DegenerateTimes) {
    // A zero frame changes nothing, velocity included.
    float velocity = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(2.0f, 10.0f, velocity, 1.0f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
    Vector3 velocity3{0.0f, 3.0f, 0.0f};
    EXPECT_TRUE(Near(Vector3::SmoothDamp(Vector3::Zero(), Vector3::Up(), velocity3, 1.0f, 0.0f),
                     Vector3::Zero()));
    EXPECT_TRUE(Near(velocity3, {0.0f, 3.0f, 0.0f}));

    // A zero smooth time is raised to 0.0001 s: it arrives at once, finite and at rest.
    velocity = 0.0f;
    const float arrived = Mathf::SmoothDamp(0.0f, 5.0f, velocity, 0.0f, 1.0f / 60.0f);
    EXPECT_NEAR(arrived, 5.0f, 1e-3f);
    EXPECT_TRUE(Mathf::IsFinite(velocity));

    // Already there and at rest: stays put.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 1.0f, 0.5f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
}

}  // namespace
}  // namespace engine
