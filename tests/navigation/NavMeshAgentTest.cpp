#include <cmath>

#include "navigation/NavigationFixture.hpp"

namespace engine::testing {
namespace {

class NavMeshAgentTest : public NavigationFixture {
protected:
    NavMeshAgent& Agent(Vector3 at, bool updatePosition = true) {
        SceneObject& o = Create("Agent");
        o.GetTransform().SetPosition(at);
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.updatePosition = updatePosition;
        return agent;
    }
};

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshSaysSoAndWarpPutsItOn) {
    NavMeshAgent& agent = Agent({2, 0, -5});
    EXPECT_FALSE(agent.IsOnNavMesh()) << "there is no mesh yet";
    BuildLevelMesh();
    EXPECT_TRUE(agent.IsOnNavMesh());

    struct Off {
        const char* name;
        Vector3 at;
    } offs[] = {{"beyond the floor", {40, 0, 0}}, {"high above it", {2, 5, -5}},
                {"in the wall's margin", {0, 0, 0.6f}}};
    // The last point is 0.1 m from the wall's face at z = 0.5, nearer than the mesh lets an
    // agent's centre come. It shows that being over the floor is not enough.
    for (const auto& off : offs) {
        SCOPED_TRACE(off.name);
        agent.GetTransform().SetPosition(off.at);
        EXPECT_FALSE(agent.IsOnNavMesh());
    }

    // The target is 0.3 m above the floor, so the warp has to find the mesh near the point, not
    // exactly at it.
    ASSERT_TRUE(agent.Warp({2, 0.3f, -5}));
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_LT(Flat(agent.GetTransform().Position(), {2, 0, -5}), 0.05f);
    EXPECT_NEAR(agent.GetTransform().Position().y, 0, 0.3f);

    // Nowhere near the mesh: the warp fails and the agent stays where it was.
    const Vector3 before = agent.GetTransform().Position();
    EXPECT_FALSE(agent.Warp({100, 0, 100}));
    EXPECT_FALSE(agent.Warp({std::nanf(""), 0, 0}));
    EXPECT_EQ(agent.GetTransform().Position(), before);
}

TEST_F(NavMeshAgentTest, AnAgentThatDoesNotMoveItsObjectWarpsOnlyItself) {
    BuildLevelMesh();
    NavMeshAgent& agent = Agent({40, 0, 0}, false);
    EXPECT_FALSE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.Warp({-3, 0, 4}));
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_LT(Flat(agent.Position(), {-3, 0, 4}), 0.05f);
    EXPECT_EQ(agent.GetTransform().Position(), (Vector3{40, 0, 0}));

    NavMeshPath path;
    ASSERT_TRUE(agent.CalculatePath({-3, 0, -4}, path));
    EXPECT_LT(Flat(path.Corners().front(), {-3, 0, 4}), 0.05f) << "corner 0 is the agent";
}

TEST_F(NavMeshAgentTest, AnAgentWalksItsPathRoundTheWallToTheGoal) {
    BuildLevelMesh();
    NavMeshAgent& agent = Agent({1, 0, -5});
    agent.speed = 4;
    const Vector3 goal{1, 0, 5};
    ASSERT_TRUE(agent.SetDestination(goal));
    const float length = agent.RemainingDistance();
    EXPECT_NEAR(length, agent.Path().Length(), 0.01f);

    Vector3 last = agent.GetTransform().Position();
    int frames = 0;
    // Frames needed at full speed, rounded up: a path of 12 m at 4 m/s takes 3 s worth of frames.
    const int expected = static_cast<int>(std::ceil(length / agent.speed / kFrameDelta));
    // The cap of twice the expected count makes a stuck agent fail the checks below instead of
    // looping for ever.
    while (agent.HasPath() && frames < 2 * expected) {
        StepFrames(1);
        ++frames;
        const Vector3 now = agent.GetTransform().Position();
        EXPECT_FALSE(CrossesWall(last, now)) << "frame " << frames;
        EXPECT_LE(Vector3::Distance(last, now), agent.speed * kFrameDelta + 1e-3f);
        last = now;
    }
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(frames, expected, 2) << "it walks at its speed the whole way";
    EXPECT_LT(Flat(last, goal), 0.05f);
    // One more frame after arrival shows that the velocity drops to zero and the object does not
    // drift on.
    StepFrames(1);
    EXPECT_EQ(agent.Velocity(), Vector3::Zero());
    EXPECT_EQ(agent.GetTransform().Position(), last);
}

TEST_F(NavMeshAgentTest, AnAgentStopsItsStoppingDistanceShortOfTheGoal) {
    BuildLevelMesh();
    NavMeshAgent& agent = Agent({-8, 0, -5});
    agent.stoppingDistance = 2;
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    // The agent has 16 - 2 = 14 m to walk, so 10 s is enough at any steady speed above 1.4 m/s.
    StepSeconds(10);
    EXPECT_FALSE(agent.HasPath());
    const float left = Flat(agent.GetTransform().Position(), {8, 0, -5});
    EXPECT_LE(left, 2.0f + 1e-3f);
    // It may overrun the 2 m mark by less than one frame's travel, hence the lower bound.
    EXPECT_GT(left, 2.0f - agent.speed * kFrameDelta - 1e-3f);
}

TEST_F(NavMeshAgentTest, AnUnreachableDestinationIsRefusedAndAPartialOneWalkedToItsEnd) {
    BuildLevelMesh();
    NavMeshAgent& agent = Agent({-8, 0, -8});
    EXPECT_FALSE(agent.SetDestination({100, 0, 100}));
    EXPECT_FALSE(agent.HasPath());

    // The goal lies on the island, which no floor joins. The request is accepted, but the path
    // ends where the near floor does, and that end is what the agent must reach.
    ASSERT_TRUE(agent.SetDestination({30, 0, 0}));
    EXPECT_EQ(agent.Path().Status(), NavMeshPathStatus::Partial);
    const Vector3 end = agent.Path().Corners().back();
    StepSeconds(10);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_LT(Flat(agent.GetTransform().Position(), end), 0.05f);
}

}  // namespace
}  // namespace engine::testing
