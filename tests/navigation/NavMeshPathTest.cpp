/*
 * Checks the paths a NavMesh finds between two points of the fixture's level: round the wall,
 * straight across open floor, and towards goals that cannot be reached. A query fills a path
 * object given by the caller, and the tests read its status, corners and length together with the
 * returned bool. The two must agree: false goes with an invalid status and no corners, while a
 * partial path still counts as found.
 */
#include <cmath>

#include "navigation/NavigationFixture.hpp"

namespace engine::testing {
namespace {

class NavMeshPathTest : public NavigationFixture {};

// Corner heights may differ a little from the floor's, so ends are compared in plan.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(NavMeshPathTest, APathGoesRoundTheWallWithCornersAtItsEnd) {
    BuildLevelMesh();
    const Vector3 start{1, 0, -5}, goal{1, 0, 5};
    NavMeshPath path;
    ASSERT_TRUE(Mesh().CalculatePath(start, goal, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Complete);
    const auto& corners = path.Corners();
    // The loops and front() and back() below need corners to be there, so a short path ends the
    // test here.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(Flat(corners.front(), start), 0.05f);
    EXPECT_LT(Flat(corners.back(), goal), 0.05f);
    for (size_t i = 1; i < corners.size(); ++i)
        EXPECT_FALSE(CrossesWall(corners[i - 1], corners[i], 0.3f))
            << "segment " << i << " crosses the wall";
    // The turning corners hug the nearer end of the wall (x = +5), kept off it by about
    // the agent radius, rather than wandering round the far end or the floor's edge.
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        EXPECT_GT(corners[i].x, kWallHalfLength) << "corner " << i;
        EXPECT_LT(corners[i].x, kWallHalfLength + 1.0f) << "corner " << i;
        EXPECT_LT(std::abs(corners[i].z), 1.5f) << "corner " << i;
        EXPECT_NEAR(corners[i].y, 0, 0.3f) << "corner " << i;
    }
    // The length of two straight legs that touch the wall's end at (5, 0): each is 4 m across and
    // 5 m along, so about 6.4 m, or 12.8 m in all. The real path is longer because it keeps clear
    // of the wall and goes round its thickness, hence the 1.5 m allowed on top.
    const float around = 2 * std::hypot(kWallHalfLength - 1, 5.0f);
    EXPECT_GT(path.Length(), around - 0.1f);
    EXPECT_LT(path.Length(), around + 1.5f);
}

TEST_F(NavMeshPathTest, AStraightRunHasOnlyItsTwoEnds) {
    BuildLevelMesh();
    NavMeshPath path;
    ASSERT_TRUE(Mesh().CalculatePath({-8, 0, -5}, {8, 0, -5}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Complete);
    // The line at z = -5 is clear of the wall, so no corner may be left over from the pieces of
    // mesh it crosses.
    EXPECT_EQ(path.Corners().size(), 2u);
}

struct UnreachableCase {
    const char* name;
    Vector3 goal;
    NavMeshPathStatus status;
};

TEST_F(NavMeshPathTest, AGoalWithNoWayToItGivesNoCompletePath) {
    BuildLevelMesh();
    const UnreachableCase cases[] = {
        {"on an island nothing joins", {30, 0, 0}, NavMeshPathStatus::Partial},
        {"far off every floor", {100, 0, 100}, NavMeshPathStatus::Invalid},
        {"high above the floor", {0, 20, -5}, NavMeshPathStatus::Invalid},
        {"not a number", {std::nanf(""), 0, 0}, NavMeshPathStatus::Invalid},
    };
    const Vector3 start{-8, 0, -8};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshPath path;
        const bool found = Mesh().CalculatePath(start, c.goal, path);
        EXPECT_EQ(path.Status(), c.status);
        // A partial path returns true, so a caller that needs to arrive must look at the status as
        // well.
        EXPECT_EQ(found, c.status != NavMeshPathStatus::Invalid);
        if (c.status == NavMeshPathStatus::Invalid) {
            EXPECT_TRUE(path.Corners().empty());
        } else {
            ASSERT_FALSE(path.Corners().empty());
            // A partial path ends on the near floor, as close to the goal as it gets.
            EXPECT_GT(Flat(path.Corners().back(), c.goal), 1.0f);
            // The near floor ends at x = 10 and the island begins at x = 28, so the path must not
            // have jumped the gap.
            EXPECT_LT(path.Corners().back().x, 10.0f);
        }
    }
}

TEST_F(NavMeshPathTest, AQueryReusesThePathAndWithoutAMeshFindsNothing) {
    NavMeshPath path;
    // No mesh has been built yet: the query must fail quietly and leave the path invalid.
    EXPECT_FALSE(Mesh().CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Invalid);

    BuildLevelMesh();
    // This success fills the path, so the failure after it has something to clear.
    ASSERT_TRUE(Mesh().CalculatePath({-8, 0, -5}, {8, 0, -5}, path));
    // A failed query into the same path leaves nothing of the last one behind.
    EXPECT_FALSE(Mesh().CalculatePath({-8, 0, -5}, {100, 0, 100}, path));
    EXPECT_TRUE(path.Corners().empty());
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Invalid);
}

}  // namespace
}  // namespace engine::testing
