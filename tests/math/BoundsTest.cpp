/*
 * Checks the axis-aligned box against one shared example whose corners are easy to work out by
 * hand. The tests go from the stored centre and half-sizes to corners, growth, overlap, nearest
 * points and ray hits. Those that grow the box work on a copy, so the fixture's box remains the
 * reference for comparison.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.hpp"
#include "engine/math/Bounds.hpp"

namespace engine {
namespace {

using mathtest::Near;

// The box from (-1, 0, 2) to (1, 4, 6).
class BoxFixture : public testing::Test {
protected:
    // Centre first, then extents, which are half the size: 2 ± 2 gives y from 0 to 4.
    Bounds box{{0.0f, 2.0f, 4.0f}, {1.0f, 2.0f, 2.0f}};
};

TEST_F(BoxFixture, CornersAndSize) {
    EXPECT_TRUE(Near(box.Min(), {-1.0f, 0.0f, 2.0f}));
    EXPECT_TRUE(Near(box.Max(), {1.0f, 4.0f, 6.0f}));
    EXPECT_TRUE(Near(box.Size(), {2.0f, 4.0f, 4.0f}));
    Bounds rebuilt;
    rebuilt.SetMinMax({-1.0f, 0.0f, 2.0f}, {1.0f, 4.0f, 6.0f});
    EXPECT_TRUE(Near(rebuilt.center, box.center));
    EXPECT_TRUE(Near(rebuilt.extents, box.extents));
    // Takes the full size, so (2, 4, 4) has to be halved to match the extents (1, 2, 2).
    const Bounds sized = Bounds::FromCenterSize({0.0f, 2.0f, 4.0f}, {2.0f, 4.0f, 4.0f});
    EXPECT_TRUE(Near(sized.extents, box.extents));
}

TEST_F(BoxFixture, EncapsulateAndExpand) {
    Bounds grown = box;
    grown.Encapsulate(Vector3{3.0f, 1.0f, 4.0f});
    EXPECT_TRUE(Near(grown.Min(), {-1.0f, 0.0f, 2.0f}));
    EXPECT_TRUE(Near(grown.Max(), {3.0f, 4.0f, 6.0f}));
    grown.Encapsulate(Vector3{0.0f, 1.0f, 4.0f});  // inside: no change
    EXPECT_TRUE(Near(grown.Max(), {3.0f, 4.0f, 6.0f}));
    // This box runs from (-0.5, -5.5, -0.5) to (0.5, -4.5, 0.5). It lowers the minimum in y and z
    // only; x already reaches -1.
    grown.Encapsulate(Bounds{{0.0f, -5.0f, 0.0f}, {0.5f, 0.5f, 0.5f}});
    EXPECT_TRUE(Near(grown.Min(), {-1.0f, -5.5f, -0.5f}));
    EXPECT_TRUE(Near(grown.Max(), {3.0f, 4.0f, 6.0f}));

    Bounds expanded = box;
    // The amount is added to the full size, 1 on each side, so (2, 4, 4) becomes (4, 6, 6) about
    // the same centre. Negative amounts shrink.
    expanded.Expand(2.0f);
    EXPECT_TRUE(Near(expanded.Size(), {4.0f, 6.0f, 6.0f}));
    expanded.Expand({0.0f, -2.0f, 0.0f});
    EXPECT_TRUE(Near(expanded.Size(), {4.0f, 4.0f, 6.0f}));
    EXPECT_TRUE(Near(expanded.center, box.center));
}

TEST_F(BoxFixture, ContainsIntersectsAndClosestPoint) {
    EXPECT_TRUE(box.Contains({0.0f, 2.0f, 4.0f}));
    EXPECT_TRUE(box.Contains({1.0f, 4.0f, 6.0f}));  // faces count
    EXPECT_FALSE(box.Contains({1.001f, 2.0f, 4.0f}));

    EXPECT_TRUE(box.Intersects(Bounds{{0.5f, 2.0f, 4.0f}, {0.1f, 0.1f, 0.1f}}));    // inside
    EXPECT_TRUE(box.Intersects(Bounds{{2.0f, 2.0f, 4.0f}, {1.0f, 1.0f, 1.0f}}));    // touching
    EXPECT_FALSE(box.Intersects(Bounds{{2.0f, 2.0f, 9.0f}, {1.0f, 1.0f, 1.0f}}));   // apart in z
    // Its top is at -2 + 1.5 = -0.5, under the box's floor at 0. Overlap in x and z is not enough;
    // the boxes must meet on all three axes.
    EXPECT_FALSE(box.Intersects(Bounds{{0.0f, -2.0f, 4.0f}, {5.0f, 1.5f, 5.0f}}));  // below

    EXPECT_TRUE(Near(box.ClosestPoint({0.5f, 1.0f, 3.0f}), {0.5f, 1.0f, 3.0f}));
    EXPECT_TRUE(Near(box.ClosestPoint({5.0f, 2.0f, 4.0f}), {1.0f, 2.0f, 4.0f}));
    // Each axis is clamped separately: x up to -1, y down to 4, z up to 2.
    EXPECT_TRUE(Near(box.ClosestPoint({-5.0f, 10.0f, -3.0f}), {-1.0f, 4.0f, 2.0f}));
}

// Distances are in world units because Ray normalises its direction. For the diagonal case (3, 0,
// 4) becomes (0.6, 0, 0.8): x reaches -1 after 3 / 0.6 = 5 and z reaches 2 after 2.5, and the
// later of the two is the entry. A ray that starts inside or on a face reports 0.
TEST_F(BoxFixture, IntersectRay) {
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {"from outside, head on", Ray({0.0f, 2.0f, -1.0f}, Vector3::Forward()), true, 3.0f},
        {"from outside, diagonal", Ray({-4.0f, 2.0f, 0.0f}, {3.0f, 0.0f, 4.0f}), true, 5.0f},
        {"from the far side", Ray({0.0f, 2.0f, 10.0f}, Vector3::Back()), true, 4.0f},
        {"from inside", Ray({0.0f, 2.0f, 4.0f}, Vector3::Right()), true, 0.0f},
        {"from a face, outwards", Ray({1.0f, 2.0f, 4.0f}, Vector3::Right()), true, 0.0f},
        {"box behind", Ray({0.0f, 2.0f, -1.0f}, Vector3::Back()), false, 0.0f},
        {"passes beside", Ray({3.0f, 2.0f, -1.0f}, Vector3::Forward()), false, 0.0f},
        {"parallel, outside a slab", Ray({0.0f, 5.0f, 0.0f}, Vector3::Forward()), false, 0.0f},
        {"parallel, along a face", Ray({0.0f, 4.0f, 0.0f}, Vector3::Forward()), true, 2.0f},
        {"zero direction, inside", Ray({0.0f, 2.0f, 4.0f}, Vector3::Zero()), true, 0.0f},
        {"zero direction, outside", Ray({9.0f, 2.0f, 4.0f}, Vector3::Zero()), false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative start value cannot pass for a result, so a hit that leaves the distance unset
        // fails. On a miss the distance is not checked.
        float distance = -1.0f;
        ASSERT_EQ(box.IntersectRay(c.ray, distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace engine
