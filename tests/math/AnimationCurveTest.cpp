/*
 * Checks keyframe curves by evaluating small ones at chosen times and comparing with values worked
 * out by hand. A table covers interpolation, times outside the keys and curves with too few keys
 * to form a segment. The other tests cover key order, computed tangents and stepped segments.
 */
#include "engine/math/AnimationCurve.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

// Times outside the keys hold the nearest end value, and a curve without keys gives 0. On the
// first line, 0.5 is a quarter of the way from 0 to 2, so the value is a quarter of 4.
TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    const CurveCase cases[] = {
        {"linear middle", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"linear end", AnimationCurve::Linear(0, 0, 2, 4), 2.0f, 4.0f},
        {"before first key", AnimationCurve::Linear(1, 3, 2, 4), -5.0f, 3.0f},
        {"after last key", AnimationCurve::Linear(1, 3, 2, 4), 9.0f, 4.0f},
        // Flat tangents: smoothstep, 3s^2 - 2s^3 at s = 0.25 is 0.15625.
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7.0f},
        {"empty curve", AnimationCurve(), 0.3f, 0.0f},
        {"single key", AnimationCurve({{0.5f, 2, 0, 0}}), 0.9f, 2.0f},
    };
    for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, KeysAreSortedAndSmoothTangentsFollowNeighbours) {
    // Given in reverse order on purpose: the constructor has to sort, and AddKey has to keep the
    // order.
    AnimationCurve curve({{1, 1, 0, 0}, {0, 0, 0, 0}});
    curve.AddKey({2, 4, 0, 0});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[0].time, 0);
    EXPECT_EQ(curve.Keys()[2].time, 2);
    curve.SmoothTangents();
    EXPECT_FLOAT_EQ(curve.Keys()[1].outTangent, 2.0f);  // (4 - 0) / (2 - 0)
    EXPECT_FLOAT_EQ(curve.Keys()[0].outTangent, 0.0f);
}

TEST(AnimationCurveTest, InfiniteTangentSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent turns off blending: the value stays 1 right up to the next key and jumps
    // to 5 exactly at time 1.
    AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

}  // namespace
}  // namespace engine
