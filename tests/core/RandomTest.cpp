/*
 * Checks that Random repeats its sequence for a given seed and that its ranges and unit shapes
 * keep their bounds. Seeds are fixed, so a run draws the same values each time.
 */
#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t va = a.NextUInt();
        EXPECT_EQ(va, b.NextUInt());
        // Collected over all draws, since two different seeds may agree on a single value.
        differs |= va != c.NextUInt();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range yields the lower argument: both (5, 5) and (5, 1) give 5.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random r(2);
    // Start at the opposite ends, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float ranged = r.Range(2.0f, 4.0f);
        ASSERT_GE(ranged, 2.0f);
        ASSERT_LE(ranged, 4.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(RandomTest, UnitShapes) {
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LE(r.InsideUnitSphere().Length(), 1.0f + 1e-6f);
        EXPECT_NEAR(r.OnUnitSphere().Length(), 1.0f, 1e-5f);
        EXPECT_LE(r.InsideUnitCircle().Length(), 1.0f + 1e-6f);
    }
}

}  // namespace
}  // namespace engine
