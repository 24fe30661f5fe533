/*
 * Asks the physics world what rays, swept spheres and balls touch, and compares the answers with
 * distances worked out by hand. The tests go from exact hits on single shapes, through filters by
 * distance, layer and trigger, to scenes changed by code since the last step. Many of them share
 * one ray, which starts at x = -10 and runs along x through a row of walls. Many scenes are
 * queried without a step having run, as queries must see colliders as they stand now.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <utility>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class QueryTest : public PhysicsFixture {
protected:
    // A wall is 1 m thick along x, so the shared ray meets one centered at x after x + 9.5 m: 11.5
    // m for a wall at 2. It reaches 2 m up, down and to each side, so moving it further than that
    // takes it off the ray.
    SceneObject& Wall(const std::string& name, Vector3 at, int layer = 0, bool trigger = false) {
        SceneObject& wall = At(name, at);
        wall.SetLayer(layer);
        Box(wall, {1, 4, 4}, trigger);
        return wall;
    }
    // Keeps the order of the hits, so a comparison of names also checks their sorting.
    std::vector<std::string> Names(const std::vector<CastHit>& hits) {
        std::vector<std::string> names;
        for (const CastHit& h : hits) names.push_back(h.collider->Owner().Name());
        return names;
    }
    static Ray AlongX() { return Ray({-10, 0, 0}, Vector3::Right()); }
};

// Compares each axis by itself, so a failure tells which one is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Exact hits on each shape, in poses that exercise rotation and scale.
struct RayCase {
    const char* name;
    // Adds the shape, and a turn or scale if the case needs one, to an object at the origin.
    std::function<void(SceneObject&)> make;
    Ray ray;
    float radius;  // 0 for a ray
    // Measured from the ray's origin: to the surface for a ray, but for a sphere the way its
    // center has gone when it first touches.
    float distance;
    Vector3 point;
    Vector3 normal;
};

class ShapeHitTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(ShapeHitTest, HitsWhereTheShapeIs) {
    SceneObject& target = At("Target", {});
    GetParam().make(target);
    const auto hit = GetParam().radius > 0 ? physics.CastSphere(GetParam().ray, GetParam().radius)
                                           : physics.CastRay(GetParam().ray);
    // The result may be empty and is dereferenced below, so a miss has to end the test here.
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, GetParam().distance, 1e-4f);
    ExpectNear(hit->point, GetParam().point);
    ExpectNear(hit->normal, GetParam().normal);
}

const float kEdge =
    std::sqrt(0.25f - 0.0625f);  // a ball of 0.5 meeting an edge 0.25 below its center

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeHitTest,
    ::testing::Values(
        RayCase{"Box",
                [](SceneObject& o) {
                    o.AddComponent<BoxCollider>().SetSize({2, 2, 2});
                },
                Ray({-5, 0.5f, 0}, Vector3::Right()),
                0,
                4,
                {-1, 0.5f, 0},
                {-1, 0, 0}},
        RayCase{"TurnedBox",
                [](SceneObject& o) {
                    // The quarter turn about y lays the 4 m side along z and leaves 1 m along x,
                    // so the face is met after 5 - 0.5 = 4.5 m. Without the turn it would be 3 m.
                    o.GetTransform().SetEulerAngles({0, 90, 0});
                    o.AddComponent<BoxCollider>().SetSize({4, 1, 1});
                },
                Ray({-5, 0, 0}, Vector3::Right()),
                0,
                4.5f,
                {-0.5f, 0, 0},
                {-1, 0, 0}},
        RayCase{"ScaledSphere",
                [](SceneObject& o) {
                    // A sphere stays round under uneven scale and takes the largest axis: radius 1
                    // becomes 2 in all directions. The ray down y is therefore stopped after 3 m,
                    // although the scale along y is 1.
                    o.GetTransform().SetLocalScale({2, 1, 1});
                    o.AddComponent<SphereCollider>().SetRadius(1);
                },
                Ray({0, 5, 0}, Vector3::Down()),
                0,
                3,
                {0, 2, 0},
                {0, 1, 0}},
        RayCase{"CapsuleSide",
                [](SceneObject& o) { o.AddComponent<CapsuleCollider>().SetHeight(3); },
                Ray({-5, 1, 0}, Vector3::Right()),
                0,
                4.5f,
                {-0.5f, 1, 0},
                {-1, 0, 0}},
        RayCase{"CapsuleCap",
                [](SceneObject& o) { o.AddComponent<CapsuleCollider>().SetHeight(3); },
                Ray({0, 5, 0}, Vector3::Down()),
                0,
                3.5f,
                {0, 1.5f, 0},
                {0, 1, 0}},
        RayCase{"SphereCastOnAFace",
                [](SceneObject& o) {
                    // The center stops one radius short of the face at x = -1: 5 - 1 - 0.5 = 3.5
                    // m. The point reported lies on the box, not at the sphere's center.
                    o.AddComponent<BoxCollider>().SetSize({2, 2, 2});
                },
                Ray({-5, 0, 0}, Vector3::Right()),
                0.5f,
                3.5f,
                {-1, 0, 0},
                {-1, 0, 0}},
        RayCase{"SphereCastOnAnEdge",
                [](SceneObject& o) {
                    // The center moves at y = 1.25, a quarter meter above the top edge at x = -1.
                    // They touch when the center is `kEdge`, about 0.433, before the edge, after
                    // 3.567 m. The normal runs from the edge to the center, (-0.433, 0.25),
                    // divided by the radius 0.5.
                    o.AddComponent<BoxCollider>().SetSize({2, 2, 2});
                },
                Ray({-5, 1.25f, 0}, Vector3::Right()),
                0.5f,
                4 - kEdge,
                {-1, 1, 0},
                {-2 * kEdge, 0.5f, 0}},
        RayCase{"SphereCastOnACapsule",
                [](SceneObject& o) {
                    auto& c = o.AddComponent<CapsuleCollider>();
                    // Direction 2 lays the capsule along z, so at z = 1 the sphere comes down on
                    // its straight side and not on a cap: 5 - 0.5 - 0.25 = 4.25 m.
                    c.SetDirection(2);
                    c.SetHeight(4);
                },
                Ray({0, 5, 1}, Vector3::Down()),
                0.25f,
                4.25f,
                {0, 0.5f, 1},
                {0, 1, 0}}),
    [](const auto& c) { return std::string(c.param.name); });

// The walls are created out of order, so the expected list can come from sorting by distance but
// not from the order of creation.
TEST_F(QueryTest, AllHitsComeNearestFirstAndTheClosestIsTheFirst) {
    Wall("Far", {6, 0, 0});
    Wall("Near", {-2, 0, 0});
    Wall("Middle", {2, 0, 0});
    const auto hits = physics.CastRayAll(AlongX());
    EXPECT_THAT(Names(hits), ElementsAre("Near", "Middle", "Far"));
    EXPECT_NEAR(hits[0].distance, 7.5f, 1e-5f);
    EXPECT_EQ(physics.CastRay(AlongX())->collider, hits[0].collider);
    // The middle wall's face is 11.5 m away.
    EXPECT_THAT(Names(physics.CastRayAll(AlongX(), CastOptions().Within(11.5f))),
                ElementsAre("Near", "Middle"));
    // The limit is inclusive: a face at exactly 11.5 m was still found, and one 0.1 m beyond the
    // limit is not.
    EXPECT_THAT(Names(physics.CastRayAll(AlongX(), CastOptions().Within(11.4f))),
                ElementsAre("Near"));
}

TEST_F(QueryTest, LayerMasksChooseWhatIsHitAndTheReservedLayerIsSkippedByDefault) {
    Wall("Ignored", {-2, 0, 0}, physics.LayerIndex("Ignore Raycast"));
    Wall("Water", {2, 0, 0}, 4);
    Wall("Plain", {6, 0, 0}, 0);
    // The reserved layer is looked up by name above. Its number is checked here because the masks
    // below use it directly.
    EXPECT_EQ(physics.LayerIndex("Ignore Raycast"), 2);
    EXPECT_THAT(Names(physics.CastRayAll(AlongX())), ElementsAre("Water", "Plain"));
    // An explicit mask replaces the default one, so the reserved layer is hit again once it is
    // named, and Water is left out because it is not.
    EXPECT_THAT(
        Names(physics.CastRayAll(AlongX(), CastOptions().OnLayers(LayerBit(2) | LayerBit(0)))),
        ElementsAre("Ignored", "Plain"));
    EXPECT_THAT(Names(physics.CastRayAll(AlongX(), CastOptions().OnLayers(LayerBit(4)))),
                ElementsAre("Water"));
    EXPECT_THAT(Names(physics.CastSphereAll(AlongX(), 0.5f, CastOptions().OnLayers(LayerBit(4)))),
                ElementsAre("Water"));
    // An empty mask means no layers at all, not the default set.
    EXPECT_THAT(physics.CastRayAll(AlongX(), CastOptions().OnLayers(0)), IsEmpty());
}

TEST_F(QueryTest, TriggersAreHitUnlessLeftOut) {
    Wall("Zone", {-2, 0, 0}, 0, true);
    Wall("Solid", {2, 0, 0});
    EXPECT_EQ(physics.CastRay(AlongX())->collider->Owner().Name(), "Zone");
    // The trigger is passed over during the search, so the solid behind it is returned. Dropping
    // the nearest hit afterwards would give nothing.
    EXPECT_EQ(physics.CastRay(AlongX(), CastOptions().IgnoringTriggers())->collider->Owner().Name(),
              "Solid");
    EXPECT_THAT(physics.OverlapSphere({-2, 0, 0}, 0.1f, CastOptions().IgnoringTriggers()),
                IsEmpty());
}

TEST_F(QueryTest, ARayStartingInsideAColliderDoesNotHitIt) {
    // This wall spans x from -10.5 to -9.5, so both the ray and the 0.2 m sphere begin within it.
    // Neither reports it, not even at distance zero.
    Wall("Around", {-10, 0, 0});
    Wall("Ahead", {2, 0, 0});
    EXPECT_THAT(Names(physics.CastRayAll(AlongX())), ElementsAre("Ahead"));
    EXPECT_THAT(Names(physics.CastSphereAll(AlongX(), 0.2f)), ElementsAre("Ahead"));
}

TEST_F(QueryTest, QueriesSeeCollidersWhereCodeJustMovedThem) {
    SceneObject& wall = Wall("Wall", {2, 0, 0});
    StepPhysics();
    // No step runs between the move and the query, so the new place has to be found from the
    // transform: 5 - 0.5 + 10 = 14.5 m.
    wall.GetTransform().SetPosition({5, 0, 0});
    EXPECT_NEAR(physics.CastRay(AlongX())->distance, 14.5f, 1e-5f);
    wall.GetTransform().SetPosition({5, 20, 0});
    EXPECT_FALSE(physics.CastRay(AlongX()));
}

// Between steps, queries test what code moved where it is now without pushing it into
// the simulation; whatever they find must be what they find once it has been pushed.
struct MoveCase {
    const char* name;
    // Changes the scene after it has been stepped once. Each case gets all three objects and moves
    // those it is about.
    std::function<void(SceneObject& wall, SceneObject& body, SceneObject& part)> move;
    // Nearest first, as the cast returns them.
    std::vector<std::string> hitAlongX;   // the ray along x at height 0
    std::vector<std::string> overlapping;  // a ball of 1 m at (6, 0, 0)
};

class MovedBetweenStepsTest : public QueryTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedBetweenStepsTest, QueriesFindWhatAPushedSceneWouldShow) {
    SceneObject& wall = Wall("Wall", {2, 0, 0});
    SceneObject& body = At("Body", {0, 10, 0});
    // Without gravity the body stays at y = 10 through the steps, so the last answers can equal
    // the first.
    Body(body, false);
    // The position is in the world, which puts the part 4 m to the right of its body. It is the
    // body's only collider, so the body is found under the name Part.
    SceneObject& part = At("Part", {4, 10, 0}, &body.GetTransform());
    Box(part);
    Wall("Far", {40, 0, 0});
    // Brings the objects into the simulation at their first places, so that what the case does
    // next is a pending move and not a first placement.
    StepPhysics();

    GetParam().move(wall, body, part);
    const auto ask = [this] {
        std::vector<std::string> overlapping;
        for (Collider* c : physics.OverlapSphere({6, 0, 0}, 1)) overlapping.push_back(c->Owner().Name());
        return std::make_pair(Names(physics.CastRayAll(AlongX())), overlapping);
    };
    // Asked three times: with the move pending, after it is pushed, and after a step. The first
    // answer is checked against the case and the other two against the first, order included.
    const auto lazily = ask();
    EXPECT_THAT(lazily.first, ElementsAreArray(GetParam().hitAlongX));
    EXPECT_THAT(lazily.second, ElementsAreArray(GetParam().overlapping));
    physics.SyncTransforms();
    EXPECT_EQ(ask(), lazily) << "the same once pushed";
    StepPhysics();
    EXPECT_EQ(ask(), lazily) << "and after a step";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MovedBetweenStepsTest,
    ::testing::Values(
        MoveCase{"Nothing", [](SceneObject&, SceneObject&, SceneObject&) {},
                 {"Wall", "Far"}, {}},
        MoveCase{"StaticColliderMovedAlongTheRay",
                 [](SceneObject& wall, SceneObject&, SceneObject&) {
                     // The wall now spans x from 5.5 to 6.5, within the ball from 5 to 7, so both
                     // queries find it.
                     wall.GetTransform().SetPosition({6, 0, 0});
                 },
                 {"Wall", "Far"}, {"Wall"}},
        MoveCase{"StaticColliderMovedOffTheRay",
                 [](SceneObject& wall, SceneObject&, SceneObject&) {
                     wall.GetTransform().SetPosition({2, 30, 0});
                 },
                 {"Far"}, {}},
        MoveCase{"StaticColliderMovedBeyondEverything",
                 [](SceneObject& wall, SceneObject&, SceneObject&) {
                     // Beyond Far at 40, which reverses the order of the hits. A moved collider
                     // must be sorted in with the others, and found however far it went.
                     wall.GetTransform().SetPosition({500, 0, 0});
                 },
                 {"Far", "Wall"}, {}},
        MoveCase{"BodyTeleportedOntoTheRay",
                 [](SceneObject&, SceneObject& body, SceneObject&) {
                     // The part keeps its 4 m offset and lands at (6, 0, 0), in the middle of the
                     // ball.
                     body.GetTransform().SetPosition({2, 0, 0});
                 },
                 {"Wall", "Part", "Far"}, {"Part"}},
        MoveCase{"PartMovedWithinItsBody",
                 [](SceneObject&, SceneObject&, SceneObject& part) {
                     // Relative to the body at (0, 10, 0) this is (10, 0, 0) in the world: on the
                     // ray, but past the end of the ball at x = 7.
                     part.GetTransform().SetLocalPosition({10, -10, 0});
                 },
                 {"Wall", "Part", "Far"}, {}},
        MoveCase{"MovedTwiceBeforeTheQuery",
                 [](SceneObject& wall, SceneObject&, SceneObject&) {
                     wall.GetTransform().SetPosition({6, 0, 0});
                     // Replaces the move above before any query has seen it, so the wall must not
                     // be found at the first place.
                     wall.GetTransform().SetPosition({6, 0, 30});
                 },
                 {"Far"}, {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(QueryTest, AColliderMovedAgainAfterAQueryIsFoundWhereItWentLast) {
    SceneObject& wall = Wall("Wall", {2, 0, 0});
    StepPhysics();
    wall.GetTransform().SetPosition({6, 0, 0});
    EXPECT_NEAR(physics.CastRay(AlongX())->distance, 15.5f, 1e-5f);
    // The query in between has already dealt with the first move. A further move has to be noticed
    // afresh, and the distance grows by the same 2 m.
    wall.GetTransform().SetPosition({8, 0, 0});
    EXPECT_NEAR(physics.CastRay(AlongX())->distance, 17.5f, 1e-5f);
    wall.GetTransform().SetPosition({8, 0, 30});
    EXPECT_FALSE(physics.CastRay(AlongX()));
}

TEST_F(QueryTest, AMovedColliderRebuiltAndMovedAgainIsHitOnce) {
    SceneObject& wall = Wall("Wall", {2, 0, 0});
    StepPhysics();
    wall.GetTransform().SetPosition({6, 0, 0});
    ASSERT_EQ(physics.CastRayAll(AlongX()).size(), 1u);
    // Resized while its move is still pending. The thickness along x stays 1, so the distances
    // still follow the same sum. The counts check that no older entry of the same collider is hit
    // as well.
    wall.GetComponent<BoxCollider>()->SetSize({1, 3, 3});  // rebuilt where it is now
    ASSERT_EQ(physics.CastRayAll(AlongX()).size(), 1u);
    wall.GetTransform().SetPosition({8, 0, 0});
    const std::vector<CastHit> hits = physics.CastRayAll(AlongX());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits.front().distance, 17.5f, 1e-5f);
    EXPECT_EQ(physics.OverlapSphere({8, 0, 0}, 0.1f).size(), 1u);
}

TEST_F(QueryTest, AColliderMovedAndDestroyedBeforeAQueryIsNotThere) {
    SceneObject& wall = Wall("Wall", {2, 0, 0});
    SceneObject& other = Wall("Other", {9, 0, 0});
    StepPhysics();
    wall.GetTransform().SetPosition({6, 0, 0});
    other.GetTransform().SetPosition({12, 0, 0});
    // Destroyed while its move is still waiting. The other wall's pending move must survive this:
    // 12 - 0.5 + 10 = 21.5 m.
    GetWorld().DestroyImmediate(wall);
    EXPECT_THAT(Names(physics.CastRayAll(AlongX())), ElementsAre("Other"));
    EXPECT_NEAR(physics.CastRay(AlongX())->distance, 21.5f, 1e-5f);
}

TEST_F(QueryTest, PartsOfABodyAreHitWithTheirOwnLayer) {
    SceneObject& body = At("Body", {});
    Body(body, false);
    SceneObject& shield = At("Shield", {-2, 0, 0}, &body.GetTransform());
    shield.SetLayer(2);
    Box(shield);
    SceneObject& core = At("Core", {2, 0, 0}, &body.GetTransform());
    Box(core);
    // The shield is nearer, but its own layer 2 is skipped by default. The layer of the body's
    // object does not stand in for it, and the core is hit although both belong to one body.
    EXPECT_THAT(Names(physics.CastRayAll(AlongX())), ElementsAre("Core"));
    EXPECT_EQ(physics.CastRay(AlongX())->collider->AttachedRigidBody(),
              body.GetComponent<RigidBody>());
}

TEST_F(QueryTest, OverlapSphereFindsWhatItTouchesInEnableOrder) {
    // Created first despite its name, so the expected order follows the enabling and neither the
    // names nor the places along x.
    SceneObject& second = At("Second", {1.2f, 0, 0});
    Sphere(second, 0.5f);
    SceneObject& first = At("First", {0, 0, 0});
    Box(first);
    SceneObject& away = At("Away", {3, 0, 0});
    Sphere(away, 0.5f);
    std::vector<std::string> names;
    // The ball spans x from 0.4 to 0.8. The box ends at 0.5 and the sphere begins at 0.7, so it
    // touches both by 0.1 m, while the third begins at 2.5.
    for (Collider* c : physics.OverlapSphere({0.6f, 0, 0}, 0.2f))
        names.push_back(c->Owner().Name());
    EXPECT_THAT(names, ElementsAre("Second", "First"));
    EXPECT_THAT(physics.OverlapSphere({10, 0, 0}, 1), IsEmpty());
}

TEST_F(QueryTest, NothingIsHitByMeaninglessQueries) {
    Wall("Wall", {2, 0, 0});
    // A ray without direction, a negative reach and a radius that is not a number each give an
    // empty result. The last query is well formed and simply passes 50 m above the wall.
    EXPECT_FALSE(physics.CastRay(Ray({-10, 0, 0}, Vector3::Zero())));
    EXPECT_FALSE(physics.CastRay(AlongX(), CastOptions().Within(-1)));
    EXPECT_FALSE(physics.CastSphere(AlongX(), std::nanf("")));
    EXPECT_FALSE(physics.CastRay(Ray({-10, 50, 0}, Vector3::Right())));
}

}  // namespace
}  // namespace engine::testing
