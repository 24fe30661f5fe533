/*
 * Checks rays and planes, first separately and then together through Raycast. Both types normalise
 * the direction or normal they are given, which is what lets the expected distances be plain world
 * units. A shared floor at height 2 serves the distance, side and ray tests, and the last test
 * covers the other ways of building a plane.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.hpp"
#include "engine/math/Plane.hpp"
#include "engine/math/Ray.hpp"

namespace engine {
namespace {

using mathtest::Near;

TEST(Ray, DirectionIsNormalised) {
    const Ray ray({1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(Near(ray.direction, Vector3::Forward()));
    // Steps 2 units along the unit direction, z = 3 + 2. With the original length of 10 it would
    // reach 23.
    EXPECT_TRUE(Near(ray.GetPoint(2.0f), {1.0f, 2.0f, 5.0f}));
    // A zero direction cannot be normalised and stays zero instead of turning into NaN.
    EXPECT_TRUE(Near(Ray({0.0f, 0.0f, 0.0f}, Vector3::Zero()).direction, Vector3::Zero()));
    EXPECT_TRUE(Near(Ray().direction, Vector3::Forward()));
}

// A floor at height 2, facing up.
class FloorPlane : public testing::Test {
protected:
    // The normal is given with length 3 on purpose. The stored distance is minus the dot product
    // of the unit normal and the point, -2, so that a point's signed distance is dot(normal,
    // point) + distance.
    Plane floor{Vector3::Up() * 3.0f, Vector3{5.0f, 2.0f, -1.0f}};
};

TEST_F(FloorPlane, BuiltFromNormalAndPoint) {
    EXPECT_TRUE(Near(floor.normal, Vector3::Up()));
    EXPECT_FLOAT_EQ(floor.distance, -2.0f);
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({7.0f, 5.0f, 1.0f}), 3.0f);
    // Negative below the floor: -1 - 2 = -3. GetSide is true where this value is positive.
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({7.0f, -1.0f, 1.0f}), -3.0f);
    EXPECT_TRUE(floor.GetSide({0.0f, 2.5f, 0.0f}));
    EXPECT_FALSE(floor.GetSide({0.0f, 1.5f, 0.0f}));
    EXPECT_TRUE(Near(floor.ClosestPointOnPlane({7.0f, 5.0f, 1.0f}), {7.0f, 2.0f, 1.0f}));
    const Plane ceiling = floor.Flipped();
    EXPECT_FLOAT_EQ(ceiling.GetDistanceToPoint({7.0f, 5.0f, 1.0f}), -3.0f);
}

// In the slanted case (0, -3, 4) is normalised to a fall of 0.6 per unit, so dropping 3 takes 3 /
// 0.6 = 5 units.
TEST_F(FloorPlane, Raycast) {
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    const Case cases[] = {
        {Ray({0.0f, 5.0f, 0.0f}, Vector3::Down()), true, 3.0f},
        {Ray({0.0f, 5.0f, 0.0f}, {0.0f, -3.0f, 4.0f}), true, 5.0f},
        {Ray({0.0f, -1.0f, 0.0f}, Vector3::Up()), true, 3.0f},
        // Pointing away: the line meets the plane behind the origin.
        {Ray({0.0f, 5.0f, 0.0f}, Vector3::Up()), false, -3.0f},
        // Parallel, above and within the plane.
        {Ray({0.0f, 5.0f, 0.0f}, Vector3::Forward()), false, 0.0f},
        {Ray({0.0f, 2.0f, 0.0f}, Vector3::Right()), false, 0.0f},
        {Ray({0.0f, 5.0f, 0.0f}, Vector3::Zero()), false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ray.origin) + " " +
                     testing::PrintToString(c.ray.direction));
        // The value is checked on misses too: Raycast has to overwrite it, with the negative
        // distance when the plane lies behind and with 0 when the ray never crosses it.
        float enter = 123.0f;
        EXPECT_EQ(floor.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
    }
}

TEST(Plane, FromThreePointsRunningClockwise) {
    // The normal is the cross product of second minus first and third minus first: (0, 0, 1) x (1,
    // 0, 0) = (0, 1, 0). Swapping the last two points flips it, as the next plane shows.
    const Plane p({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Near(p.normal, Vector3::Up()));
    EXPECT_FLOAT_EQ(p.distance, -1.0f);
    const Plane reversed({0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(Near(reversed.normal, Vector3::Down()));
    // Points on one line give a zero cross product and therefore no normal; it stays zero rather
    // than NaN.
    const Plane collinear({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(Near(collinear.normal, Vector3::Zero()));
    // Only the normal is normalised; the distance is taken as it is. That puts the plane at z =
    // -4, where 1 * -4 + 4 = 0.
    const Plane fromDistance(Vector3::Forward() * 2.0f, 4.0f);
    EXPECT_TRUE(Near(fromDistance.normal, Vector3::Forward()));
    EXPECT_FLOAT_EQ(fromDistance.GetDistanceToPoint({0.0f, 0.0f, -4.0f}), 0.0f);
}

}  // namespace
}  // namespace engine
