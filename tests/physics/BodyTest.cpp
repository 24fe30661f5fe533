#include <gmock/gmock.h>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

class BodyTest : public PhysicsFixture {
protected:
    // A 2 kg ball of radius 0.5 in empty space, no gravity and no drag.
    RigidBody& FreeBall(Vector3 at = {}) {
        SceneObject& ball = At("Ball", at);
        Sphere(ball, 0.5f);
        // The false leaves gravity off; a test that wants it calls SetUseGravity(true).
        RigidBody& body = Body(ball, false);
        body.SetMass(2.0f);
        body.SetAngularDrag(0);
        return body;
    }
};

// The step used for the expected numbers. It has to equal the fixture's kStep, which the
// simulation runs with, or the hand-worked values no longer fit.
constexpr float kDt = 0.02f;

// Compares each axis on its own, so a failure shows which one is off. A tolerance of 0 asks for
// exact equality.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Mass 2 kg, inertia of a solid ball 2/5 m r² = 0.2 kg·m², one step of 0.02 s.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // from 10 N (or N·s, m/s², m/s) along x
    float expectedSpin;   // from 1 N·m (or ...) about y
};

class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OneStepGivesTheHandComputedVelocity) {
    RigidBody& body = FreeBall();
    // Force and torque use the same mode and act on different axes, so one step checks both
    // without either disturbing the other.
    body.AddForce({10, 0, 0}, GetParam().mode);
    body.AddTorque({0, 1, 0}, GetParam().mode);
    StepPhysics();
    ExpectNear(body.Velocity(), {GetParam().expectedSpeed, 0, 0}, 1e-4f, "linear");
    ExpectNear(body.AngularVelocity(), {0, GetParam().expectedSpin, 0}, 1e-4f, "angular");
    // The step changes the velocity first and then moves with the new one. For Force that is 0.1
    // m/s * 0.02 s = 0.002 m; moving with the old velocity would give 0.
    ExpectNear(body.Position(), {GetParam().expectedSpeed * kStep, 0, 0}, 1e-5f,
               "moved one step at that speed");

    // Forces last one step; velocity changes stay.
    StepPhysics();
    ExpectNear(body.Velocity(), {GetParam().expectedSpeed, 0, 0}, 1e-4f,
               "nothing more the next step");
}

// Force: 10 / 2 * 0.02 = 0.1 m/s and 1 / 0.2 * 0.02 = 0.1 rad/s. Acceleration leaves out mass and
// inertia: 0.2 and 0.02. Impulse leaves out time: 5 and 5. VelocityChange leaves out both: 10 and
// 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * kDt, 1.0f / 0.2f * kDt},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kDt, kDt},
                      ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2, 1.0f / 0.2f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 1.0f}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(BodyTest, ForceAtAPointOffTheCenterAlsoTurnsTheBody) {
    RigidBody& body = FreeBall();
    // 1 N·s at 0.5 m above the center, along x: spin about z of -(0.5 · 1) / 0.2.
    body.AddForceAtPosition({1, 0, 0}, {0, 0.5f, 0}, ForceMode::Impulse);
    // The linear part is the same as for a push through the center: 1 N·s / 2 kg = 0.5 m/s.
    ExpectNear(body.Velocity(), {0.5f, 0, 0}, 1e-5f);
    ExpectNear(body.AngularVelocity(), {0, 0, -2.5f}, 1e-4f);
}

TEST_F(BodyTest, GravityPullsUnlessTurnedOffAndChangesAtRunTime) {
    RigidBody& falling = FreeBall({0, 10, 0});
    falling.SetUseGravity(true);
    RigidBody& floating = FreeBall({5, 10, 0});
    StepPhysics();
    // One step adds 9.81 * 0.02 = 0.1962 m/s downwards.
    ExpectNear(falling.Velocity(), {0, -9.81f * kStep, 0}, 1e-5f);
    ExpectNear(floating.Velocity(), {}, 0);
    StepPhysics(49);
    EXPECT_EQ(floating.Position().y, 10.0f);

    // With gravity gone and no drag, the ball must keep the speed it had gained, not stop or go on
    // gaining.
    physics.SetGravity({0, 0, 0});
    const Vector3 before = falling.Velocity();
    StepPhysics(10);
    ExpectNear(falling.Velocity(), before, 1e-5f);
}

TEST_F(BodyTest, FrozenAxesNeitherMoveNorTurn) {
    RigidBody& body = FreeBall();
    // Motion along y stays free: 10 m/s for 5 steps of 0.02 s is 1 m, well past the 0.5 checked
    // below, while x must stay at exactly 0.
    body.SetConstraints(kFreezePositionX | kFreezeRotation);
    body.AddForce({10, 10, 0}, ForceMode::VelocityChange);
    body.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    StepPhysics(5);
    EXPECT_EQ(body.Position().x, 0.0f);
    EXPECT_GT(body.Position().y, 0.5f);
    ExpectNear(body.AngularVelocity(), {}, 0);
}

TEST_F(BodyTest, CollidersBecomeOneCompoundBodyWhenABodyIsAddedAtRunTime) {
    Floor();
    SceneObject& crate = At("Crate", {0, 3, 0});
    // Positions passed to At are in world space even with a parent: Left is at height 3 beside the
    // crate, not 3 m above it.
    SceneObject& left = At("Left", {-1, 3, 0}, &crate.GetTransform());
    SceneObject& right = At("Right", {1, 3, 0}, &crate.GetTransform());
    auto& leftBox = Box(left);
    Box(right);
    StepPhysics(20);
    EXPECT_EQ(crate.GetTransform().Position().y, 3.0f) << "static without a body";

    RigidBody& body = crate.AddComponent<RigidBody>();
    // The colliders on the children join the new body at once, without waiting for a step.
    EXPECT_EQ(leftBox.AttachedRigidBody(), &body);
    // The drop of 2.5 m takes about 0.7 s, which leaves over a second to settle.
    StepSeconds(2.0f, kStep);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f) << "fell and rests on both boxes";
    EXPECT_NEAR(right.GetTransform().Position().y, 0.5f, 0.02f) << "children follow the body";
    EXPECT_NEAR(crate.GetTransform().Rotation().w, 1.0f, 1e-3f)
        << "level: the mass is shared between the parts";
    // Two colliders on two children still make one body.
    EXPECT_EQ(physics.Stats().bodies, 1);

    // A third part added at run time, on top: the body rebuilds and stays standing on the two.
    SceneObject& top = At("Top", {0, 1.5f, 0}, &crate.GetTransform());
    Box(top);
    StepSeconds(1.0f, kStep);
    EXPECT_NEAR(top.GetTransform().Position().y, 1.5f, 0.03f);

    // Without the body the parts are static again, and stay where they came to rest.
    GetWorld().Destroy(body);
    StepPhysics();
    EXPECT_EQ(leftBox.AttachedRigidBody(), nullptr);
    EXPECT_EQ(physics.Stats().bodies, 0);
    const Vector3 rested = crate.GetTransform().Position();
    StepPhysics(20);
    EXPECT_TRUE(Vector3::ExactlyEqual(crate.GetTransform().Position(), rested));
    // At x = 1 the ray comes down on the right box, which spans 0.5 to 1.5. The hit must name the
    // child that holds the collider, not the parent.
    auto hit = physics.CastRay(Ray({1, 5, 0}, Vector3::Down()));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->Owner(), &right);
}

TEST_F(BodyTest, AColliderMovedUnderABodyJoinsItAndLeavesItWhenMovedOut) {
    SceneObject& cart = At("Cart", {0, 10, 0});
    Box(cart);
    RigidBody& body = Body(cart, false);
    SceneObject& crate = At("Crate", {5, 0, 0});
    auto& box = Box(crate);
    StepPhysics();
    EXPECT_EQ(box.AttachedRigidBody(), nullptr);

    // The new parent keeps the crate where it is in the world, at (5, 0, 0), though the cart is 10
    // m up. The height checked below is counted from there.
    crate.GetTransform().SetParent(&cart.GetTransform());
    EXPECT_EQ(box.AttachedRigidBody(), &body);
    // At 1 m/s downwards, 10 steps of 0.02 s lower the cart and the crate by 0.2 m.
    body.SetVelocity({0, -1, 0});
    StepPhysics(10);
    EXPECT_NEAR(crate.GetTransform().Position().y, -10 * kDt, 1e-4f)
        << "it rides with the body now";
    auto hit = physics.CastRay(Ray({5, 5, 0}, Vector3::Down()));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);

    crate.GetTransform().SetParent(nullptr);
    // The cart goes on falling during these steps, so an unchanged height shows that the crate has
    // let go of it.
    StepPhysics(10);
    EXPECT_NEAR(crate.GetTransform().Position().y, -10 * kDt, 1e-4f) << "static again";
}

// The crate's own parent never changes: its holder is what moves into and out of the cart.
TEST_F(BodyTest, AColliderJoinsAndLeavesABodyWhenAnAncestorIsMoved) {
    Floor();
    SceneObject& cart = At("Cart", {0, 3, 0});
    Box(cart);
    Body(cart);
    SceneObject& holder = At("Holder", {0, 1.5f, 0});
    SceneObject& crate = At("Crate", {0, 1.5f, 0}, &holder.GetTransform());
    Box(crate);
    StepPhysics();

    holder.GetTransform().SetParent(&cart.GetTransform());
    StepSeconds(2.0f, kStep);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f) << "part of the cart, on the floor";
    EXPECT_NEAR(cart.GetTransform().Position().y, 2.0f, 0.05f) << "held up by its crate";

    holder.GetTransform().SetParent(nullptr);
    holder.GetTransform().Translate({5, 0, 0});
    StepSeconds(2.0f, kStep);
    EXPECT_NEAR(cart.GetTransform().Position().y, 0.5f, 0.05f) << "the crate left, the cart fell";
    ExpectNear(crate.GetTransform().Position(), {5, 0.5f, 0}, 0.01f, "a static collider again");
}

TEST_F(BodyTest, KinematicBodyCarriedByAMovingParentPushesWhatRestsOnIt) {
    Floor();
    SceneObject& rig = At("Rig", {0, 0.5f, 0});
    SceneObject& platform = At("Platform", {0, 0.5f, 0}, &rig.GetTransform());
    Box(platform, {4, 0.2f, 4});
    platform.AddComponent<RigidBody>().SetKinematic(true);
    // The platform's top is at 0.5 + 0.1 = 0.6 and the crate is 0.5 m tall, so a centre at 0.85
    // starts it resting, without a drop.
    SceneObject& crate = At("Crate", {0, 0.85f, 0});
    Box(crate, {0.5f, 0.5f, 0.5f});
    Body(crate);
    StepSeconds(0.5f, kStep);

    for (int i = 0; i < 100; ++i) {
        // The parent is moved, not the body itself: 100 moves of 0.02 m make 2 m.
        rig.GetTransform().Translate({0.02f, 0, 0});  // 1 m/s
        StepPhysics();
    }
    // The platform reached x = 2 at first and reaches x = 4 now, so a ray at 3.5 hits it only if
    // its collider moved along.
    auto hit = physics.CastRay(Ray({3.5f, 5, 0}, Vector3::Down()));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->Owner(), &platform) << "the body went where its parent took it";
    EXPECT_NEAR(hit->point.y, 0.6f, 1e-4f);
    // The crate may slip a little while it picks up speed, so 1.5 m of the 2 m is enough.
    EXPECT_GT(crate.GetTransform().Position().x, 1.5f) << "friction carried the crate along";
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.85f, 0.02f);
}

// A kinematic body that code leaves in place rests in the simulation between moves; it
// must start again with the velocity of its first move and take along what lies on it
// (asleep by then).
TEST_F(BodyTest, KinematicBodyLeftStillForLongMovesOnWithItsLoad) {
    SceneObject& platform = At("Platform", {0, 0.5f, 0});
    Box(platform, {4, 0.2f, 4});
    RigidBody& body = Body(platform, false);
    body.SetKinematic(true);
    SceneObject& crate = At("Crate", {0, 0.85f, 0});
    Box(crate, {0.5f, 0.5f, 0.5f});
    Body(crate);
    // Long enough for the crate to fall asleep and for the platform to count as standing still.
    StepSeconds(4.0f, kStep);
    EXPECT_FALSE(body.IsSleeping()) << "a kinematic body never reports sleep";
    ExpectNear(body.Velocity(), {}, 1e-3f, "still");

    platform.GetTransform().Translate({0.02f, 0, 0});
    StepPhysics();
    // The very first move after the rest must already show 0.02 / 0.02 = 1 m/s; with no velocity
    // the platform would slide away under the crate.
    ExpectNear(body.Velocity(), {0.02f / kStep, 0, 0}, 1e-2f, "its first move");
    for (int i = 0; i < 99; ++i) {
        platform.GetTransform().Translate({0.02f, 0, 0});  // 1 m/s
        StepPhysics();
    }
    auto hit = physics.CastRay(Ray({2.5f, 5, 0}, Vector3::Down()));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->Owner(), &platform) << "its bounds followed it";
    EXPECT_GT(crate.GetTransform().Position().x, 1.5f) << "friction carried the crate along";
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.85f, 0.02f);

    StepSeconds(1.0f, kStep);
    // A velocity set by hand does not drive a kinematic body: after a step without a move it reads
    // zero again.
    body.SetVelocity({5, 0, 0});
    StepPhysics();
    ExpectNear(body.Velocity(), {}, 1e-3f, "a kinematic body's velocity is its motion's");
}

// However code moves a kinematic body that has long stood still, the step that moves it
// gives it the velocity of that move.
struct RestedMoveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture; they get the
    // body and the physics world as arguments.
    void (*move)(RigidBody& body, PhysicsWorld& physics);  // by 0.1 m along x
};

class RestedKinematicMoveTest : public BodyTest, public ::testing::WithParamInterface<RestedMoveCase> {};

TEST_P(RestedKinematicMoveTest, TheMovingStepHasTheMovesVelocity) {
    SceneObject& mover = At("Mover", {});
    Box(mover);
    RigidBody& body = Body(mover, false);
    body.SetKinematic(true);
    StepSeconds(1.0f, kStep);
    GetParam().move(body, physics);
    StepPhysics();
    EXPECT_NEAR(mover.GetTransform().Position().x, 0.1f, 1e-6f);
    // A move of 0.1 m in one step of 0.02 s is 5 m/s, whichever way the move was made.
    ExpectNear(body.Velocity(), {0.1f / kStep, 0, 0}, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, RestedKinematicMoveTest,
    ::testing::Values(
        RestedMoveCase{"ByItsTransform",
                       [](RigidBody& b, PhysicsWorld&) { b.GetTransform().SetPosition({0.1f, 0, 0}); }},
        RestedMoveCase{"ByItsTransformThenASyncByHand",
                       [](RigidBody& b, PhysicsWorld& p) {
                           b.GetTransform().SetPosition({0.1f, 0, 0});
                           // The sync passes the new position on before the step. The step must
                           // still treat it as motion, not as a place where the body already
                           // stood.
                           p.SyncTransforms();
                       }},
        RestedMoveCase{"ByMovePosition", [](RigidBody& b, PhysicsWorld&) { b.MovePosition({0.1f, 0, 0}); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(BodyTest, MovePositionMovesAKinematicBodyDuringTheStep) {
    SceneObject& mover = At("Mover", {0, 0, 0});
    Box(mover);
    RigidBody& body = Body(mover, false);
    body.SetKinematic(true);
    StepPhysics();
    // Only sets a target: the transform stays put until the next step, which covers the whole
    // metre and so reports 1 / 0.02 = 50 m/s.
    body.MovePosition({1, 0, 0});
    EXPECT_EQ(mover.GetTransform().Position().x, 0.0f) << "not before the step";
    StepPhysics();
    EXPECT_EQ(mover.GetTransform().Position().x, 1.0f);
    ExpectNear(body.Velocity(), {1.0f / kStep, 0, 0}, 1e-2f);
}

TEST_F(BodyTest, TransformSetByCodeTeleportsADynamicBodyAndKeepsItsVelocity) {
    RigidBody& body = FreeBall();
    body.SetVelocity({1, 0, 0});
    StepPhysics();
    body.GetTransform().SetPosition({10, 0, 0});
    StepPhysics();
    // The body jumps to x = 10 and then moves one step at its old 1 m/s, which gives 10.02. The
    // jump must not count as motion, or the velocity would be near 500 m/s.
    ExpectNear(body.Position(), {10 + kStep, 0, 0}, 1e-5f);
    ExpectNear(body.Velocity(), {1, 0, 0}, 1e-5f);
}

TEST_F(BodyTest, ABodyWithoutCollidersStillFalls) {
    SceneObject& o = At("Empty", {0, 10, 0});
    RigidBody& body = Body(o);
    StepPhysics(10);
    // Gravity needs a mass, not a shape, so an object with nothing to collide with must fall as
    // well.
    EXPECT_LT(o.GetTransform().Position().y, 10.0f);
    EXPECT_LT(body.Velocity().y, 0.0f);
}

// A body without colliders stands outside the broadphase's picture of the world; once it
// has a collider it must be seen where it is.
TEST_F(BodyTest, ABodyGivenItsFirstColliderCollidesWhereItIs) {
    Floor();
    SceneObject& o = At("Crate", {15, 3, -15});
    Body(o);
    StepPhysics(5);
    const Ray down({15, 10, -15}, {0, -1, 0});
    // The body is in the ray's way but has no shape to hit, so the ray goes on to the floor.
    ASSERT_TRUE(physics.CastRay(down).has_value());
    EXPECT_EQ(physics.CastRay(down)->collider->Owner().Name(), "Floor");
    Box(o);
    // These 3 s are enough to finish the fall and settle with the box's centre half its height
    // above the floor.
    StepPhysics(150);
    EXPECT_NEAR(o.GetTransform().Position().y, 0.5f, 0.05f) << "rests on the floor";
    ASSERT_TRUE(physics.CastRay(down).has_value());
    EXPECT_EQ(physics.CastRay(down)->collider->Owner().Name(), "Crate");
}

TEST_F(BodyTest, SleepingBodiesStayPutUntilWoken) {
    RigidBody& body = FreeBall({0, 10, 0});
    body.SetUseGravity(true);
    // One step under gravity gives the ball some speed, so staying in place below is due to sleep
    // and not to a lack of motion.
    StepPhysics();
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    const Vector3 asleep = body.Position();
    StepPhysics(10);
    // Compared exactly, since a sleeping body must not creep even by rounding.
    EXPECT_TRUE(Vector3::ExactlyEqual(body.Position(), asleep));
    body.WakeUp();
    StepPhysics(10);
    EXPECT_LT(body.Position().y, asleep.y);
}

TEST_F(BodyTest, SettingsThatMakeNoSenseAreRefusedWithAnError) {
    RigidBody& body = FreeBall();
    // Each refused value leaves the old setting in place and logs one error: mass stays 2, drag
    // stays 0 and no axis is frozen.
    body.SetMass(-1);
    body.SetDrag(-2);
    body.SetConstraints(1 << 9);
    EXPECT_EQ(body.Mass(), 2.0f);
    EXPECT_EQ(body.Drag(), 0.0f);
    EXPECT_EQ(body.Constraints(), kFreezeNone);
    EXPECT_EQ(log.Count(LogLevel::Error, "RigidBody on 'Ball'"), 3);

    SceneObject& second = At("Twice", {});
    second.AddComponent<RigidBody>();
    // An object can have one RigidBody, so the second is reported with the object's name.
    second.AddComponent<RigidBody>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Twice' already has a RigidBody"));
}

TEST_F(BodyTest, DragSlowsABodyExponentially) {
    RigidBody& body = FreeBall();
    body.SetDrag(1.0f);
    body.SetVelocity({10, 0, 0});
    StepSeconds(1.0f, kStep);
    // After 1 s at drag 1 the speed is 10 / e, about 3.679. The tolerance is tight enough to tell
    // this from losing 2% in each of 50 steps, which would give about 3.642.
    EXPECT_NEAR(body.Velocity().x, 10.0f * std::exp(-1.0f), 1e-3f);
}

// A world whose floor (top at y = 0) stands above a kill height of -5 m.
class FallenBodyTest : public PhysicsFixture {
protected:
    FallenBodyTest() : PhysicsFixture(KillingAt(-5.0f)) {}
    static PhysicsSettings KillingAt(float height) {
        PhysicsSettings settings;
        settings.killHeight = height;
        return settings;
    }
};

TEST_F(FallenBodyTest, ABodyFallingOffTheWorldIsDeactivatedAndOnlyIt) {
    SceneObject& wall = At("Wall", {0, 0.5f, 0});
    Box(wall, {4, 1, 1});
    SceneObject& brick = At("Brick", {30, 2, 0}, &wall.GetTransform());  // off the floor
    Box(brick, {1, 0.5f, 0.5f});
    Body(brick);
    SceneObject& crate = At("Crate", {0, 2, 3});
    Box(crate);
    Body(crate);
    SceneObject& lift = At("Lift", {-10, -20, 0});  // kinematic: placed by code, never killed
    Box(lift);
    Body(lift, false).SetKinematic(true);
    Floor();

    // From 2.5 m, a body passes -5 m after sqrt(2 * 7.5 / 9.81) = 1.24 s.
    StepSeconds(1.1f, kStep);
    EXPECT_TRUE(brick.IsActiveSelf()) << "still above the kill height";
    StepSeconds(0.4f, kStep);
    EXPECT_FALSE(brick.IsActiveSelf()) << "fell below it";
    EXPECT_GT(brick.GetTransform().Position().y, -6.0f) << "taken out in the step it crossed";
    EXPECT_TRUE(wall.IsActiveSelf()) << "its parent stays";
    EXPECT_TRUE(crate.IsActiveSelf()) << "resting on the floor";
    EXPECT_TRUE(lift.IsActiveSelf());

    // Activated again, above the floor: it simulates and lands.
    brick.GetTransform().SetPosition({0, 3, 3});
    brick.SetActive(true);
    StepSeconds(2.0f, kStep);
    EXPECT_TRUE(brick.IsActiveSelf());
    EXPECT_NEAR(brick.GetTransform().Position().y, 1.0f + 0.25f, 0.05f) << "on the crate";
}

TEST_F(BodyTest, WithoutAKillHeightBodiesFallForEver) {
    SceneObject& o = At("Stone", {0, 0, 0});
    Sphere(o);
    Body(o);
    StepSeconds(5.0f, kStep);
    EXPECT_TRUE(o.IsActiveSelf());
    EXPECT_LT(o.GetTransform().Position().y, -100.0f);
}

// A crate dropped 1 cm onto the floor is still within a step; how long it then waits
// before sleeping is the world's. Two worlds stepped in turn each keep their own wait,
// although Bullet holds it in a global.
TEST(TimeBeforeSleepTest, EachWorldWaitsItsOwnTimeBeforeABodySleeps) {
    struct Yard {
        explicit Yard(float timeBeforeSleep) {
            PhysicsSettings settings;
            settings.timeBeforeSleep = timeBeforeSleep;
            world.AddModule<PhysicsWorld>(settings);
            SceneObject& floor = world.CreateObject("Floor");
            floor.GetTransform().SetPosition({0, -0.5f, 0});
            floor.AddComponent<BoxCollider>().SetSize({10, 1, 10});
            SceneObject& o = world.CreateObject("Crate");
            o.GetTransform().SetPosition({0, 0.51f, 0});
            o.AddComponent<BoxCollider>();
            crate = &o.AddComponent<RigidBody>();
        }
        World world;
        RigidBody* crate = nullptr;
    };
    Yard quick(0.5f), slow(2.0f);
    const auto stepBoth = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) {
            quick.world.Frame(0.02f);
            slow.world.Frame(0.02f);
        }
    };
    stepBoth(0.3f);
    EXPECT_FALSE(quick.crate->IsSleeping()) << "0.3 s at rest";
    stepBoth(0.5f);
    EXPECT_TRUE(quick.crate->IsSleeping()) << "0.8 s at rest, waits 0.5 s";
    EXPECT_FALSE(slow.crate->IsSleeping()) << "0.8 s at rest, waits 2 s";
    stepBoth(1.6f);
    EXPECT_TRUE(slow.crate->IsSleeping()) << "2.4 s at rest";
}

TEST(TimeBeforeSleepTest, ANegativeWaitIsRefused) {
    LogCapture log;
    World world;
    PhysicsSettings settings;
    settings.timeBeforeSleep = -1;
    EXPECT_EQ(world.AddModule<PhysicsWorld>(settings).Settings().timeBeforeSleep, 2.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "time before sleep -1 s"));
}

}  // namespace
}  // namespace engine::testing
