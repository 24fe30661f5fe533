/*
 * Drops, throws and overlaps bodies and checks which contact hooks reach which objects, how often
 * and with what data. Each test builds a small scene with the fixture's helpers, attaches
 * recorders, steps the world and then reads the results in two places: the journal shared by the
 * recorders of a test, and the copied collisions inside one recorder. Recorders are attached
 * before the first step, so that the counts cover the whole run. Expected heights and speeds
 * follow from free fall at 9.81 m/s² and steps of 0.02 s.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::IsEmpty;

class CollisionTest : public PhysicsFixture {};

TEST_F(CollisionTest, ABallLandingBeginsThenStaysEachStepThenEndsWhenLifted) {
    SceneObject& floor = Floor();
    auto& floorBox = *floor.GetComponent<BoxCollider>();
    auto& floorSeen = Record(floor, "F");
    // The ball's underside starts at 2.5 - 0.5 = 2 m above the floor's top. That fall takes about
    // 0.64 s, so one second of stepping covers the landing and leaves some steps of rest.
    SceneObject& ball = At("Ball", {0, 2.5f, 0});
    auto& ballSphere = Sphere(ball, 0.5f);
    RigidBody& body = Body(ball);
    auto& ballSeen = Record(ball, "B");

    StepSeconds(1.0f, kStep);
    ASSERT_FALSE(ballSeen.collisions.empty());
    const auto& began = ballSeen.collisions.front();
    EXPECT_EQ(began.hook, "CollisionBegan");
    EXPECT_EQ(began.collider, &floorBox);
    EXPECT_EQ(began.rigidBody, nullptr) << "the floor is static";
    EXPECT_EQ(began.thisCollider, &ballSphere);
    ASSERT_FALSE(began.contacts.empty());
    for (const ContactPoint& p : began.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f) << "from the floor towards the ball";
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    }
    // Fallen 2 m: about sqrt(2 g h) = 6.3 m/s; the floor comes up at the ball.
    EXPECT_NEAR(began.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.3f);
    // The landing speed is rounded down to 6 m/s and halved, so at least 3 N·s is asked for per
    // kilogram of the ball.
    EXPECT_GT(began.impulse.y, 0.5f * body.Mass() * 6.0f) << "the landing stopped most of the fall";

    // The floor hears of the same contact from its own side: the other collider and body are the
    // ball's, while normal, relative velocity and impulse keep their size and change sign.
    const auto& floorBegan = floorSeen.collisions.front();
    EXPECT_EQ(floorBegan.collider, &ballSphere);
    EXPECT_EQ(floorBegan.rigidBody, &body);
    EXPECT_NEAR(floorBegan.contacts.front().normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(floorBegan.relativeVelocity.y, -began.relativeVelocity.y, 1e-5f);
    EXPECT_NEAR(floorBegan.impulse.y, -began.impulse.y, 1e-5f);

    // One touching pair gives one hook per step, so five steps must add exactly five entries, with
    // no second beginning and no gap.
    const size_t landed = ballSeen.collisions.size();
    StepPhysics(5);
    ASSERT_EQ(ballSeen.collisions.size(), landed + 5);
    for (size_t i = landed; i < ballSeen.collisions.size(); ++i)
        EXPECT_EQ(ballSeen.collisions[i].hook, "CollisionStayed");

    // At y = 5 the underside is 4.5 m up, so the next step finds the pair apart and reports the
    // end, which carries no contact points.
    ball.GetTransform().SetPosition({0, 5, 0});
    StepPhysics();
    EXPECT_EQ(ballSeen.collisions.back().hook, "CollisionEnded");
    EXPECT_TRUE(ballSeen.collisions.back().contacts.empty());
    EXPECT_EQ(floorSeen.collisions.back().hook, "CollisionEnded");
    EXPECT_EQ(Count("B:CollisionBegan(Floor)"), 1);
}

// The wall spans x from -0.5 to 0.5 and overlaps both other boxes by half, so silence here comes
// from the kinds of object and not from a lack of contact.
TEST_F(CollisionTest, OnlyPairsWithADynamicBodyReportCollisions) {
    SceneObject& wall = At("Wall", {0, 0, 0});
    Box(wall);
    Record(wall, "W");
    SceneObject& kinematic = At("Kinematic", {0.5f, 0, 0});
    Box(kinematic);
    Body(kinematic, false).SetKinematic(true);
    Record(kinematic, "K");
    SceneObject& other = At("Other", {-0.5f, 0, 0});
    Box(other);
    Record(other, "O");
    StepPhysics(3);
    EXPECT_THAT(journal, IsEmpty())
        << "static and kinematic solids pass through each other silently";
}

TEST_F(CollisionTest, HooksOfAChildColliderAlsoReachItsBodysObject) {
    Floor();
    SceneObject& cart = At("Cart", {0, 1, 0});
    // The cart has a body but no collider. What it hears comes through the wheel's collider, which
    // belongs to the cart's body because the wheel is its child.
    Body(cart);
    Record(cart, "Cart");
    SceneObject& wheel = At("Wheel", {0, 1, 0}, &cart.GetTransform());
    Sphere(wheel, 0.5f);
    Record(wheel, "Wheel");
    StepSeconds(1.0f, kStep);
    EXPECT_EQ(Count("Cart:CollisionBegan(Floor)"), 1);
    EXPECT_EQ(Count("Wheel:CollisionBegan(Floor)"), 1);
    // The number of stayed hooks depends on the step of landing, so the two counts are compared
    // with each other and not with a fixed number.
    EXPECT_EQ(Count("Cart:CollisionStayed(Floor)"), Count("Wheel:CollisionStayed(Floor)"));
}

// The surfaces start 3 m apart and close at 10 m/s, so the balls meet after about 0.3 s. Without
// gravity they stay on one line and hit head on.
TEST_F(CollisionTest, TwoDynamicBodiesMeetingBothHearOfIt) {
    SceneObject& a = At("A", {-2, 0, 0});
    Sphere(a);
    Body(a, false).SetVelocity({5, 0, 0});
    Record(a, "A");
    SceneObject& b = At("B", {2, 0, 0});
    Sphere(b);
    RigidBody& bBody = Body(b, false);
    bBody.SetVelocity({-5, 0, 0});
    Record(b, "B");
    StepSeconds(1.0f, kStep);
    EXPECT_EQ(Count("A:CollisionBegan(B)"), 1);
    EXPECT_EQ(Count("B:CollisionBegan(A)"), 1);
    EXPECT_GT(bBody.Velocity().x, 0.0f) << "they bounced apart";
}

TEST_F(CollisionTest, AHookMayDestroyWhatItHitWithoutTheOtherSideHearingOfIt) {
    SceneObject& floor = Floor();
    auto& floorSeen = Record(floor, "F");
    SceneObject& ball = At("Ball", {0, 1, 0});
    Sphere(ball);
    Body(ball);
    SceneObject& part = At("Part", {0, 2, 0}, &ball.GetTransform());
    Sphere(part);  // a second part: the ball's object hears two pairs
    Record(ball, "B");
    // The name is looked up first because `ball` is a dangling reference once the object is
    // destroyed; the lookup keeps a later beginning from using it.
    floorSeen.onHook = [&](ContactRecorder&, const std::string& hook) {
        if (hook == "CollisionBegan" && GetWorld().FindObject("Ball"))
            GetWorld().DestroyImmediate(ball);
    };
    StepSeconds(1.0f, kStep);
    EXPECT_EQ(Count("F:CollisionBegan(Ball)"), 1);
    // The floor's hook ran first and removed the ball, so the ball's half of the same contact is
    // dropped. The statistics below show that neither body nor pair is left behind.
    EXPECT_EQ(Count("B:CollisionBegan(Floor)"), 0);
    EXPECT_EQ(physics.Stats().bodies, 0);
    EXPECT_EQ(physics.Stats().touchingPairs, 0);
}

TEST_F(CollisionTest, LayersThatDoNotCollidePassThroughEachOther) {
    physics.SetLayersCollide(0, 5, false);
    Floor();
    SceneObject& ghost = At("Ghost", {0, 1, 0});
    ghost.SetLayer(5);
    Sphere(ghost);
    Body(ghost);
    Record(ghost, "G");
    StepSeconds(1.0f, kStep);
    // A second of free fall takes the ball from y = 1 to about -3.9. Had the floor held it, it
    // would rest at 0.5.
    EXPECT_LT(ghost.GetTransform().Position().y, -1.0f);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(CollisionTest, APartOnALayerTheOtherDoesNotMeetIsIgnoredWithinItsBody) {
    physics.SetLayersCollide(0, 5, false);
    Floor();
    // One body, two parts: the low one on a layer the floor ignores, the high one not.
    SceneObject& body = At("Body", {0, 3, 0});
    Body(body);
    SceneObject& low = At("Low", {0, 2, 0}, &body.GetTransform());
    low.SetLayer(5);
    Box(low);
    Record(low, "Low");
    SceneObject& high = At("High", {0, 3, 0}, &body.GetTransform());
    Box(high);
    Record(high, "High");
    StepSeconds(2.0f, kStep);
    // With the high box resting on the floor its center is at 0.5, which puts the low one, 1 m
    // beneath, at -0.5 inside the floor slab.
    EXPECT_NEAR(high.GetTransform().Position().y, 0.5f, 0.05f)
        << "rests on the high part, the low one sinks";
    EXPECT_EQ(Count("High:CollisionBegan(Floor)"), 1);
    EXPECT_EQ(Count("Low:CollisionBegan(Floor)"), 0);
}

}  // namespace
}  // namespace engine::testing
