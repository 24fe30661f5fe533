#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/Data.hpp"
#include "engine/navigation/Navigation.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/RenderModule.hpp"
#include "NavigationFixture.hpp"
#include "template/behaviour/BehaviourTypes.hpp"
#include "template/utils/UtilsTypes.hpp"
#include "template/behaviour/FollowPath.hpp"
#include "template/behaviour/GoToTargetPosition.hpp"
#include "template/utils/PolyPath.hpp"
#include "template/behaviour/PolyPathLineRenderer.hpp"

namespace {

using engine::SceneObject;
using engine::Vector3;
using Mirefold::StateMachine::FollowPath;

// The error of all three axes together must stay under a thousandth of a unit, which absorbs float
// rounding from transforms and normalising.
MATCHER_P(Near, expected, "") {
    return Vector3::Distance(arg, expected) < 1e-3f;
}

// The navigation mesh lies up to a voxel (0.1 m) above the floor it was built from.
MATCHER_P(NearOnMesh, expected, "") {
    // Height gets one voxel of slack plus a half, while x and z must agree to a centimetre. The
    // same matcher serves for directions, where a small height difference between actor and mesh
    // may tilt y a little.
    return std::abs(arg.x - expected.x) < 1e-2f && std::abs(arg.z - expected.z) < 1e-2f &&
           std::abs(arg.y - expected.y) <= 0.15f;
}

// A host that stands where it is told and records what it is asked to do.
struct Actor final : FollowPath::IMovingActor, GoToTargetPosition::IMoveActor {
    // Changed only by the tests. SetMoveDirection does not touch it, so repeated updates start
    // from the same spot.
    Vector3 position;
    // Grows by one entry for each request and is shared when two behaviours use the same actor, so
    // checks read the last entry straight after the call they are about.
    std::vector<Vector3> asked;
    void SetMoveDirection(const Vector3& v) override { asked.push_back(v); }
    Vector3 GetPosition() const override { return position; }
};

// GoogleTest builds a new fixture object for each test, so the list of requests starts empty every
// time.
class PathFixture : public NavigationFixture {
protected:
    Actor actor;
};

// ---- PolyPath and its line renderer

TEST_F(PathFixture, PolyPathStartsWithTwoPointsAndPlacesThemThroughItsTransform) {
    PolyPath& path = At("P", {1, 2, 3}).AddComponent<PolyPath>();
    // The scale makes the transform visible in the result: a local offset of (0, 0, 1) doubles to
    // 2 and, added to z = 3, gives the expected z = 5.
    path.Owner().GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_THAT(path.GetWorldPosition(),
                ::testing::ElementsAre(Near(Vector3{1, 2, 3}), Near(Vector3{1, 2, 5})));
}

// The expected counts follow from the number of points: n points give n - 1 green segments (none
// for n = 0), plus one closing segment when n is at least 3.
struct SegmentCase {
    const char* name;
    int points;
    int green;
    bool closing;
};

class PolyPathSegments : public PathFixture, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(PolyPathSegments, GreenBetweenNeighboursRedClosingFromThreePoints) {
    const SegmentCase& c = GetParam();
    std::vector<Vector3> points;
    // The points lie on a parabola, (0,0,0), (1,0,1), (2,0,4) and so on, so no three are in line
    // and the closing segment cannot be mistaken for one between neighbours.
    for (int i = 0; i < c.points; ++i)
        points.push_back({static_cast<float>(i), 0, static_cast<float>(i * i)});
    // The path object sits one unit up, so the expected ends are the local points plus (0, 1, 0);
    // segments left in local space would fail.
    const auto segments = Path(points, {0, 1, 0}).DebugSegments();
    // Fatal on a mismatch, because the loop below indexes the segments. Five points give 4 + 1 =
    // 5.
    ASSERT_EQ(segments.size(), static_cast<size_t>(c.green + (c.closing ? 1 : 0)));
    for (int i = 0; i < c.green; ++i) {
        EXPECT_THAT(segments[i].from, Near(points[i] + Vector3{0, 1, 0}));
        EXPECT_THAT(segments[i].to, Near(points[i + 1] + Vector3{0, 1, 0}));
        EXPECT_FLOAT_EQ(segments[i].color.g, 0.8f);
    }
    // The closing segment is expected last, after the green ones, and runs from the last point
    // back to the first.
    if (c.closing) {
        EXPECT_THAT(segments.back().from, Near(points.back() + Vector3{0, 1, 0}));
        EXPECT_THAT(segments.back().to, Near(points.front() + Vector3{0, 1, 0}));
        EXPECT_FLOAT_EQ(segments.back().color.r, 0.8f);
    }
}

// With two points a closing line would only retrace the green one. The names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, PolyPathSegments,
                         ::testing::Values(SegmentCase{"Empty", 0, 0, false},
                                           SegmentCase{"One", 1, 0, false},
                                           SegmentCase{"TwoHaveNoClosingLine", 2, 1, false},
                                           SegmentCase{"Three", 3, 2, true},
                                           SegmentCase{"Five", 5, 4, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PathFixture, LineRendererTakesLocalPointsAndFollowsEditsOnlyWithAutoUpdate) {
    PolyPath& path = Path({{0, 0, 0}, {1, 0, 0}, {1, 0, 2}}, {5, 0, 0});
    auto& line = path.Owner().AddComponent<engine::LineRenderer>();
    // A wrong count on purpose: Rebuild has to shrink the line to the path's 3 points, not just
    // overwrite the first ones.
    line.SetPositionCount(7);
    auto& copier = path.Owner().AddComponent<Mirefold::PolyPathLineRenderer>();
    copier.Rebuild();
    // The positions stay local even though the owner stands at x = 5. With world space off the
    // owner's transform places the line; with it on, the same numbers would draw it around the
    // origin.
    EXPECT_FALSE(line.useWorldSpace);
    EXPECT_THAT(line.Positions(),
                ::testing::ElementsAre(Near(Vector3{0, 0, 0}), Near(Vector3{1, 0, 0}),
                                       Near(Vector3{1, 0, 2})));

    path.points.pop_back();
    StepFrames(1, 0.02f);
    EXPECT_EQ(line.PositionCount(), 3) << "without autoUpdate a running game leaves the line alone";
    // The edit was made before this switch, and no Rebuild is called: the next frame alone must
    // bring the count from 3 to 2.
    copier.autoUpdate = true;
    StepFrames(1, 0.02f);
    EXPECT_EQ(line.PositionCount(), 2);
}

TEST_F(PathFixture, LineRendererWithoutPeersDoesNothing) {
    SceneObject& lonely = At("Lonely", {});
    auto& copier = lonely.AddComponent<Mirefold::PolyPathLineRenderer>();
    copier.Rebuild();  // neither peer
    lonely.AddComponent<PolyPath>();
    copier.Rebuild();  // path only
    auto& line = lonely.AddComponent<engine::LineRenderer>();
    copier.Rebuild();  // looked up again once it exists
    // Two is the number of points a new PolyPath starts with.
    EXPECT_EQ(line.PositionCount(), 2);
}

// ---- Steering off the mesh

struct SpeedCase {
    const char* name;
    float distance;
    float expectedLength;
    // Turns false between 0.11 and 0.05 metres, while the requested length still follows the
    // distance.
    bool canRun;
};

class OffMeshSpeed : public PathFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(OffMeshSpeed, BothBehavioursSlowDownInsideOneMetreInAStraightLine) {
    const SpeedCase& c = GetParam();
    // No agent is assigned to either behaviour, so both steer straight at the goal.
    Floor();
    SceneObject& target = At("Target", {c.distance, 0, 0});
    actor.position = {0, 0, 0};

    FollowPath follow;
    follow.movingPath = &Path({{c.distance, 0, 0}, {c.distance + 10, 0, 0}});
    // Must stay below the smallest distance in the table, 0.05. Otherwise Enable would count point
    // 0 as reached and aim at the point 10 metres further on, and the requested length would be 1.
    follow.targetReachThreshold = 0.01f;
    follow.Init(actor);
    follow.Enable();
    follow.Update();
    // Enable and Update together make exactly one request.
    ASSERT_EQ(actor.asked.size(), 1u);
    EXPECT_THAT(actor.asked.back(), Near(Vector3{c.expectedLength, 0, 0}));
    EXPECT_EQ(follow.CanRun(), c.canRun);
    EXPECT_TRUE(follow.FoundPath());

    GoToTargetPosition goTo;
    goTo.targetPosition = &target.GetTransform();
    // Kept small for the same reason: at 0.05 metres the target must still count as not reached.
    goTo.reachThreshold = 0.01f;
    goTo.Init(actor);
    goTo.Enable();
    goTo.Update();
    EXPECT_THAT(actor.asked.back(), Near(Vector3{c.expectedLength, 0, 0}));
    EXPECT_EQ(goTo.CanRun(), c.canRun);
    EXPECT_TRUE(goTo.PathFound());
    EXPECT_FALSE(goTo.ReachTargetPosition());
}

// The expected length is the distance capped at 1: 3 metres gives 1, half a metre gives 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, OffMeshSpeed,
                         ::testing::Values(SpeedCase{"Far", 3, 1, true},
                                           SpeedCase{"OneMetre", 1, 1, true},
                                           SpeedCase{"Half", 0.5f, 0.5f, true},
                                           SpeedCase{"JustAboveCutoff", 0.11f, 0.11f, true},
                                           SpeedCase{"BelowCutoff", 0.05f, 0.05f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PathFixture, FollowPathAimsAtGroundProjectionsAndAdvancesPastAReachedPoint) {
    Floor();
    FollowPath follow;
    follow.movingPath = &Path({{0, 5, 0}, {4, 5, 0}, {4, 5, 4}});
    follow.Init(actor);
    // The distance to point 1 is about 0.14, inside the default threshold, so Enable moves on to
    // point 2. The height of 5 plays no part, since the points are projected to the floor.
    actor.position = {3.9f, 0, 0.1f};  // nearest to, and within reach of, point 1
    follow.Enable();
    EXPECT_THAT(follow.TargetPosition(), Near(Vector3{4, 0, 4}))
        << "points lie on the floor, next after the reached";
    // One metre from point 0 and three from point 1. Calling Enable again picks the starting point
    // afresh from the new position, and a metre is too far to count as reached.
    actor.position = {1, 0, 0};  // nearest to point 0 but not on it
    follow.Enable();
    EXPECT_THAT(follow.TargetPosition(), Near(Vector3{0, 0, 0}));
    // Disabling leaves a zero direction as the last request, so a host that keeps applying the
    // latest one comes to rest.
    follow.Disable();
    EXPECT_THAT(actor.asked.back(), Near(Vector3::Zero()));
    EXPECT_FALSE(follow.Enabled());
}

TEST_F(PathFixture, AtTheLastPointAnOpenPathRestsAndALoopTurnsBack) {
    Floor();
    FollowPath follow;
    follow.movingPath = &Path({{0, 0, 0}, {0, 0, 3}, {3, 0, 3}});
    follow.Init(actor);
    actor.position = {3, 0, 3};
    follow.Enable();
    follow.Update();
    EXPECT_THAT(follow.TargetPosition(), Near(Vector3{3, 0, 3}));
    EXPECT_THAT(actor.asked.back(), Near(Vector3::Zero()));
    EXPECT_FALSE(follow.CanRun());

    // Switched on while the behaviour is enabled; the next Update picks it up without another
    // Enable. The target wraps from point 2 to point 0, and the offset (-3, 0, -3) is cut to
    // length 1, about (-0.71, 0, -0.71).
    follow.loop = true;
    follow.Update();
    EXPECT_THAT(follow.TargetPosition(), Near(Vector3{0, 0, 0}));
    EXPECT_THAT(actor.asked.back(), Near(Vector3{-1, 0, -1}.Normalized()));
}

TEST_F(PathFixture, WithoutAPathOrTargetNothingBreaks) {
    FollowPath follow;
    follow.Init(actor);
    follow.Enable();
    follow.Update();
    GoToTargetPosition goTo;
    goTo.Init(actor);
    goTo.Update();
    EXPECT_FALSE(goTo.IsClearPathFound()) << "no agent";
    EXPECT_THAT(goTo.GetNavMeshEndPoint(), Near(Vector3::Zero()));
    // One request for each behaviour: a missing path or target does not keep Update from reporting
    // to the host.
    EXPECT_EQ(actor.asked.size(), 2u);
}

// Nothing to follow (a path missing, empty or destroyed; a target never set or
// destroyed): the actor, well away from the origin, is asked to stand where it is.
TEST_F(PathFixture, WithNothingToFollowTheActorIsAskedToStandStill) {
    enum class PathKind { Missing, Empty, Destroyed };
    for (const PathKind kind : {PathKind::Missing, PathKind::Empty, PathKind::Destroyed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        actor = {};
        actor.position = {5, 0, 5};
        FollowPath follow;
        follow.Init(actor);
        PolyPath* path = nullptr;
        if (kind != PathKind::Missing) path = &Path(kind == PathKind::Empty ? std::vector<Vector3>{}
                                                                    : std::vector<Vector3>{{9, 0, 5}, {9, 0, 9}});
        follow.movingPath = path;
        follow.Enable();
        if (kind == PathKind::Destroyed) {
            follow.Update();
            ASSERT_THAT(actor.asked.back(), Near(Vector3{1, 0, 0})) << "walks while the path is there";
            GetWorld().Destroy(path->Owner());
            StepFrames(1);
        }
        follow.Update();
        EXPECT_THAT(actor.asked.back(), Near(Vector3::Zero()));
        EXPECT_FALSE(follow.CanRun());
    }

    for (const bool hadTarget : {false, true}) {
        SCOPED_TRACE(hadTarget ? "target destroyed" : "no target");
        actor = {};
        actor.position = {5, 0, 5};
        GoToTargetPosition goTo;
        goTo.Init(actor);
        goTo.Enable();
        if (hadTarget) {
            SceneObject& target = At("Target", {5, 0, 5.2f});
            goTo.targetPosition = &target.GetTransform();
            goTo.Update();
            ASSERT_TRUE(goTo.ReachTargetPosition());
            GetWorld().Destroy(target);
            StepFrames(1);
        }
        goTo.Update();
        EXPECT_THAT(actor.asked.back(), Near(Vector3::Zero()));
        EXPECT_FALSE(goTo.CanRun());
        EXPECT_FALSE(goTo.ReachTargetPosition());
    }
}

// ---- Through the navigation mesh

TEST_F(PathFixture, OnTheMeshAReachableGoalIsWalkedToByCorners) {
    // The slab covers -5 to 5 on x and z, so start and goal at x = -3 and 3 both lie well inside
    // it.
    Slab(0, 0, 10);
    BuildMesh();
    actor.position = {-3, 0, 0};
    // Placed away from the actor on purpose, so that the position check further down can only pass
    // if Update moved the agent.
    engine::NavMeshAgent& agent = Agent({0, 0, 0});
    SceneObject& target = At("Target", {3, 0, 0});

    GoToTargetPosition goTo;
    goTo.targetPosition = &target.GetTransform();
    goTo.navMeshAgent = &agent;
    goTo.Init(actor);
    goTo.Update();
    EXPECT_TRUE(goTo.PathFound());
    // The goal is 6 metres off, so the direction has its full length of 1.
    EXPECT_THAT(actor.asked.back(), NearOnMesh(Vector3{1, 0, 0}));
    EXPECT_THAT(agent.Position(), NearOnMesh(Vector3{-3, 0, 0}))
        << "the agent is warped to the actor";
    EXPECT_TRUE(goTo.IsClearPathFound());
    EXPECT_THAT(goTo.GetNavMeshEndPoint(), NearOnMesh(Vector3{3, 0, 0}));

    FollowPath follow;
    // Point 0 is the nearer one, 6 metres against about 6.7, so the follower shares the goal used
    // above and must ask for the same direction.
    follow.movingPath = &Path({{3, 0, 0}, {3, 0, 3}});
    follow.navMeshAgent = &agent;
    follow.Init(actor);
    follow.Enable();
    follow.Update();
    EXPECT_TRUE(follow.FoundPath());
    EXPECT_THAT(actor.asked.back(), NearOnMesh(Vector3{1, 0, 0}));
}

TEST_F(PathFixture, OnTheMeshAGoalOnAnotherIslandIsNotFound) {
    // The first island ends at x = 3 and the second starts at x = 17, which leaves a 14 metre gap
    // that no path crosses.
    Slab(0, 0, 6);
    Slab(20, 0, 6);
    BuildMesh();
    actor.position = {0, 0, 0};
    engine::NavMeshAgent& agent = Agent({0, 0, 0});
    SceneObject& target = At("Target", {20, 0, 0});

    GoToTargetPosition goTo;
    goTo.targetPosition = &target.GetTransform();
    goTo.navMeshAgent = &agent;
    goTo.Init(actor);
    goTo.Update();
    EXPECT_FALSE(goTo.PathFound());
    EXPECT_FALSE(goTo.IsClearPathFound());
    const Vector3 end = goTo.GetNavMeshEndPoint();
    // The bounds are loose because the mesh may stop short of the slab's edge at x = 3.
    EXPECT_GT(end.x, 1.5f) << "the nearest reachable point lies at the first island's far edge";
    EXPECT_LT(end.x, 3.01f);
    // Not found does not mean standing still: the actor heads for the nearest reachable point,
    // more than a metre away, at full length.
    EXPECT_GT(actor.asked.back().x, 0.99f);

    FollowPath follow;
    follow.movingPath = &Path({{20, 0, 0}, {20, 0, 2}});
    follow.navMeshAgent = &agent;
    follow.Init(actor);
    follow.Enable();
    follow.Update();
    EXPECT_FALSE(follow.FoundPath());
    EXPECT_GT(actor.asked.back().x, 0.99f);

    agent.SetEnabled(false);
    EXPECT_FALSE(goTo.IsClearPathFound()) << "a disabled agent finds nothing";
}

TEST_F(PathFixture, ASingleCornerPathLeavesTheGoalAtTheTargetAndOnlyFollowPathJudgesIt) {
    Slab(0, 0, 6);
    BuildMesh();
    engine::NavMeshAgent& agent = Agent({0, 0, 0});
    actor.position = {1, 0, 1};
    // Pins down the precondition of this test. If the mesh gave two corners for such a goal, the
    // checks below would exercise another case.
    engine::NavMeshPath probe;
    // The path starts where the agent stands, so the agent has to be moved first.
    ASSERT_TRUE(agent.Warp(actor.position));
    ASSERT_TRUE(agent.CalculatePath(actor.position, probe));
    ASSERT_EQ(probe.Corners().size(), 1u) << "a goal where the agent stands gives one corner";

    SceneObject& target = At("Target", actor.position);
    GoToTargetPosition goTo;
    goTo.targetPosition = &target.GetTransform();
    goTo.navMeshAgent = &agent;
    goTo.Init(actor);
    goTo.Update();
    // For the same single corner, GoToTargetPosition reports no path although the target counts as
    // reached, while FollowPath below reports one.
    EXPECT_FALSE(goTo.PathFound());
    EXPECT_TRUE(goTo.ReachTargetPosition());
    EXPECT_FALSE(goTo.CanRun());

    FollowPath follow;
    follow.movingPath = &Path({{1, 0, 1}, {1, 0, 2}});
    follow.targetReachThreshold = 0;  // stays on point 0, the actor's own spot
    follow.navMeshAgent = &agent;
    follow.Init(actor);
    follow.Enable();
    ASSERT_THAT(follow.TargetPosition(), Near(Vector3{1, 0, 1}));
    follow.Update();
    EXPECT_TRUE(follow.FoundPath());
    EXPECT_THAT(actor.asked.back(), NearOnMesh(Vector3::Zero()));
}

TEST_F(PathFixture, AnAgentWarpedOffTheMeshFallsBackToTheTargetUnfound) {
    Slab(0, 0, 6);
    BuildMesh();
    engine::NavMeshAgent& agent = Agent({0, 0, 0});
    actor.position = {40, 0, 0};  // far from any polygon: the warp fails
    SceneObject& target = At("Target", {41, 0, 0});
    GoToTargetPosition goTo;
    goTo.targetPosition = &target.GetTransform();
    goTo.navMeshAgent = &agent;
    goTo.Init(actor);
    goTo.Update();
    EXPECT_FALSE(goTo.PathFound());
    // The target is one metre ahead on x, so the straight line to it gives exactly length 1.
    EXPECT_THAT(actor.asked.back(), NearOnMesh(Vector3{1, 0, 0}));
    // Without a place on the mesh the end point is the actor's own position, not the target at x =
    // 41.
    EXPECT_THAT(goTo.GetNavMeshEndPoint(), Near(Vector3{40, 0, 0}));
}

// ---- From scene data

class PathWalker : public engine::Component {
    WHIRL_TYPE(PathWalker, engine::Component)

public:
    // The strings are the keys under PathWalker in the scene text below and must match it. The
    // component only holds the two behaviours; it neither initialises nor updates them.
    static void Describe(engine::TypeBuilder<PathWalker>& t) {
        t.Field("follow", &PathWalker::follow);
        t.Field("goTo", &PathWalker::goTo);
    }
    FollowPath follow;
    GoToTargetPosition goTo;
};

TEST_F(PathFixture, PathsAndBehavioursLoadFromSceneDataAndABadThresholdIsRefusedByName) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterPhysicsTypes(types);
    engine::RegisterRenderTypes(types);
    engine::RegisterNavigationTypes(types);
    Mirefold::RegisterUtilsTypes(types);  // PolyPath
    Mirefold::RegisterBehaviourTypes(types);
    types.Add<PathWalker>();
    // Only the threshold differs between the two scenes, so a refusal of the bad one can be put
    // down to that value alone.
    const auto scene = [](const char* threshold) {
        return std::string(R"({"kind": "scene", "objects": [
            {"name": "Route", "components": [
                {"type": "PolyPath", "points": [{"position": [1, 0, 0], "rotation": [0, 90, 0]},
                                                {"position": [1, 0, 4]}, {"position": [5, 0, 4]}]},
                {"type": "LineRenderer"}, {"type": "PolyPathLineRenderer", "autoUpdate": true}]},
            {"name": "Goal"},
            {"name": "Walker", "components": [{"type": "NavMeshAgent"}, {"type": "PathWalker",
                "follow": {"movingPath": {"object": "Route", "component": "PolyPath"}, "loop": true,
                           "navMeshAgent": {"object": "Walker", "component": "NavMeshAgent"},
                           "targetReachThreshold": )") +
               threshold + R"(},
                "goTo": {"targetPosition": {"object": "Goal"}, "reachThreshold": 0.25}}]}]})";
    };
    // Filled before the database takes ownership. The files are stored with their .scene.json
    // ending but loaded without it.
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("scenes/Good.scene.json", scene("0.6"));
    files->Set("scenes/Bad.scene.json", scene("-1"));
    engine::AssetDatabase assets(std::move(files), types);

    std::vector<std::string> problems;
    EXPECT_EQ(engine::LoadScene(GetWorld(), assets, "scenes/Bad", &problems), nullptr);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("targetReachThreshold")));
    // Emptied so that a message from the second load is not mixed up with the refusal above.
    problems.clear();
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Good", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    SceneObject* route = GetWorld().FindObject("Route");
    SceneObject* walker = GetWorld().FindObject("Walker");
    ASSERT_TRUE(route && walker);
    auto* path = route->GetComponent<PolyPath>();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->points.size(), 3u);
    EXPECT_THAT(path->points[0].rotation, Near(Vector3{0, 90, 0}));
    auto* host = walker->GetComponent<PathWalker>();
    ASSERT_NE(host, nullptr);
    // References are given by object name and component type and resolve to the live components,
    // even when an object refers to itself. The goal names no component and resolves to the
    // transform.
    EXPECT_EQ(host->follow.MovingPath().Get(), path);
    EXPECT_EQ(host->follow.NavMeshAgent().Get(), walker->GetComponent<engine::NavMeshAgent>());
    EXPECT_FLOAT_EQ(host->follow.targetReachThreshold, 0.6f);
    EXPECT_TRUE(host->follow.loop);
    EXPECT_EQ(host->goTo.targetPosition.Get(), &GetWorld().FindObject("Goal")->GetTransform());
    EXPECT_FLOAT_EQ(host->goTo.reachThreshold, 0.25f);
    // Nothing calls Rebuild here: the count of 3 comes from autoUpdate, read from the scene,
    // during this one frame.
    StepFrames(1, 0.02f);
    EXPECT_EQ(route->GetComponent<engine::LineRenderer>()->PositionCount(), 3);
}

}  // namespace
