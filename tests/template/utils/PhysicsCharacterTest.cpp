/*
 * Steps a physics world to check how a character controller drives its rigid body and how a
 * ragdoll's bodies switch between physical and kinematic. MakeCharacter and MakeRagdoll build the
 * objects and leave raw pointers in the fixture, so a test has to call its builder before it
 * touches hero, body or bodies. From there a test sets fields or sends a request, steps the world,
 * and reads velocities, poses and flags back. The last test takes another route: it loads both
 * components from scene text and checks that references and range limits survive the trip.
 */
#include "physics/PhysicsFixture.hpp"
#include "template/utils/DragdollController.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"
#include "template/utils/UtilsTypes.hpp"

#include "engine/animation/Animation.hpp"
#include "engine/animation/ParentConstraint.hpp"
#include "engine/data/Data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::ForceMode;
using engine::Quaternion;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;
using Mirefold::DragdollController;
using Mirefold::ForceBasedCharacterController;

// A character "Hero" standing on a floor, with its physics body "Body" as a child that
// the controller takes out from under it on creation.
class ForceControllerTest : public engine::testing::PhysicsFixture {
protected:
    // At the default position the body's centre is 0.5 above the hero and its sphere has radius
    // 0.5, so its lowest point is level with the hero's origin.
    ForceBasedCharacterController& MakeCharacter(Vector3 at = {0, 0, 0}) {
        SceneObject& root = Create("Root");
        hero = &At("Hero", at, &root.GetTransform());
        SceneObject& bodyObject = At("Body", at + Vector3{0, 0.5f, 0}, &hero->GetTransform());
        Sphere(bodyObject, 0.5f);
        body = &Body(bodyObject);
        // With rotation frozen the sphere cannot roll along the floor, so the heading tests do not
        // pick up turns caused by contact.
        body->SetConstraints(engine::kFreezeRotation);
        ForceBasedCharacterController* controller = nullptr;
        {
            // As a loader does: the body is set before the controller's creation runs.
            engine::World::CreationBatch batch(GetWorld());
            controller = &hero->AddComponent<ForceBasedCharacterController>();
            controller->rb = body;
        }
        // The batch has closed by now and the controller's creation has run, so callers may read
        // its constraint and the body's new name at once.
        return *controller;
    }
    // Drops the vertical part, so small up and down motion on the floor does not count as failing
    // to brake.
    Vector3 Horizontal(Vector3 v) const { return {v.x, 0, v.z}; }

    // Both pointers are null until MakeCharacter runs. They do not own anything: the world does,
    // and body dangles once the controller has been destroyed and its body removed.
    SceneObject* hero = nullptr;
    RigidBody* body = nullptr;
};

// The body ends up beside the hero rather than below it, and the hero is then tied to the body by
// a constraint. That order of dependence matters: physics moves the body, and the hero follows as
// the constraint's target. The link on the body leads back to the controller.
TEST_F(ForceControllerTest, CreationDetachesRenamesLinksAndConstrainsTheBody) {
    Floor();
    auto& controller = MakeCharacter();
    SceneObject& bodyObject = body->Owner();
    EXPECT_EQ(bodyObject.Name(), "Hero_Body");
    EXPECT_EQ(bodyObject.GetTransform().Parent(), hero->GetTransform().Parent());
    auto* link = bodyObject.GetComponent<ForceBasedCharacterController::Link>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Controller.Get(), &controller);
    ASSERT_TRUE(controller.constraint);
    EXPECT_EQ(&controller.constraint->Owner(), hero);
    // This check is fatal because the next line indexes the first source.
    ASSERT_EQ(controller.constraint->sources.size(), 1u);
    EXPECT_EQ(controller.constraint->sources[0].source.Get(), &bodyObject.GetTransform());
}

TEST_F(ForceControllerTest, OnTheGroundItReachesTheTargetVelocityAndTheHeroFollows) {
    Floor();
    auto& controller = MakeCharacter();
    StepPhysics(10);  // settle
    EXPECT_TRUE(controller.OnGround());
    controller.SetMoveDirection({0.3f, 5, 0});  // the vertical part is dropped
    EXPECT_EQ(controller.targetXZVelocity, (Vector3{0.3f, 0, 0}));
    StepPhysics(20);
    // The velocity reached is the target times the controller's speed, so 3.0 from a target of 0.3
    // means a default speed of 10.
    EXPECT_NEAR(body->Velocity().x, 3.0f, 0.05f);
    EXPECT_NEAR(body->Velocity().z, 0.0f, 0.05f);
    // The constraint runs after the frame's steps: the hero sits on the body.
    EXPECT_NEAR(hero->GetTransform().Position().x, body->Position().x, 1e-3f);
}

// A straight-up request has no horizontal part, so it acts as a request to stop. With no direction
// left to face, the body must keep the heading it had.
TEST_F(ForceControllerTest, AVerticalRequestBrakesToAStopAndKeepsTheHeading) {
    Floor();
    auto& controller = MakeCharacter();
    StepPhysics(10);
    controller.SetMoveDirection({0, 0, 1});
    StepPhysics(60);
    // Sampled after the walk and before the stop request, so the later comparison covers just the
    // braking phase.
    const Quaternion heading = body->Rotation();
    controller.SetMoveDirection({0, 1, 0});
    EXPECT_EQ(controller.targetXZVelocity, Vector3::Zero());
    StepPhysics(20);
    EXPECT_LT(Horizontal(body->Velocity()).Length(), 0.05f);
    EXPECT_LT(Quaternion::Angle(body->Rotation(), heading), 0.5f);
}

TEST_F(ForceControllerTest, TurnsAtTheLimitedRateAndNotForTinyTargets) {
    Floor();
    auto& controller = MakeCharacter();
    controller.rotationSpeed = 90;  // 1.8 degrees per 0.02 s step
    StepPhysics(10);
    // A target this short still counts as a move request, but it is too small to give a dependable
    // direction, so the heading must stay at identity.
    controller.SetMoveDirection({0.005f, 0, 0});
    StepPhysics(5);
    EXPECT_LT(Quaternion::Angle(body->Rotation(), Quaternion::Identity()), 0.01f);
    controller.SetMoveDirection({1, 0, 0});
    StepPhysics(10);
    // Facing +x needs a turn of 90 degrees from identity. Ten steps of 1.8 degrees cover 18 of
    // them, so the turn is caught part way.
    EXPECT_NEAR(Quaternion::Angle(body->Rotation(), Quaternion::Identity()), 18.0f, 0.5f);
    // The turn is made by setting the rotation, not by spinning the body, so no angular velocity
    // is left to carry it past its goal.
    EXPECT_EQ(body->AngularVelocity(), Vector3::Zero());
}

TEST_F(ForceControllerTest, InTheAirNoForceIsAppliedButTheMultiplierStillChanges) {
    auto& controller = MakeCharacter({0, 50, 0});  // no floor: falling
    body->SetVelocity({2, 0, 0});
    controller.adaptiveForceIncreaseSpeed = 100;  // 0.02 s × 100 = 2
    controller.SetMoveDirection({1, 0, 0});
    StepPhysics(5);
    EXPECT_FALSE(controller.OnGround());
    // The request asks for more than 2 along x, so a force applied in the air would have raised
    // this value.
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(controller.currentAdaptiveForceMultiplier, 2.0f);
}

// One row for the force multiplier, which is the step time times increaseSpeed, held between 1 and
// maximum. It goes back to 1 when the body already has the requested velocity. The name becomes
// part of the test's name, so it must be unique and hold no spaces.
struct MultiplierCase {
    const char* name;
    float increaseSpeed;
    float maximum;
    Vector3 move;
    float expected;
};

class ForceMultiplierTest : public ForceControllerTest,
                            public ::testing::WithParamInterface<MultiplierCase> {};

// Gravity is off and the velocity starts at zero, so a zero move is on target from the first step,
// while a move along x stays off target because no force acts in the air.
TEST_P(ForceMultiplierTest, IsTheStepTimesTheFactorClampedNotAccumulated) {
    const MultiplierCase& c = GetParam();
    auto& controller = MakeCharacter({0, 50, 0});  // airborne keeps the velocity known
    body->SetUseGravity(false);
    body->SetVelocity(Vector3::Zero());
    controller.adaptiveForceIncreaseSpeed = c.increaseSpeed;
    controller.adaptiveForceMultiplierMax = c.maximum;
    controller.SetMoveDirection(c.move);
    // Several steps are run so that a sum would show: 3 per step would pass the maximum of 5 by
    // the second step, while the right answer stays 3.
    StepPhysics(3);
    EXPECT_FLOAT_EQ(controller.currentAdaptiveForceMultiplier, c.expected);
}

// With a step of 0.02 s the products are 0.04, raised to 1; 3, kept as it is; and 20, cut to 5.
// The last row has the same product of 20 but nothing to correct, so it gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForceMultiplierTest,
    ::testing::Values(MultiplierCase{"DefaultsStayAtOne", 2, 5, {1, 0, 0}, 1},
                      MultiplierCase{"ProductAboveOne", 150, 5, {1, 0, 0}, 3},
                      MultiplierCase{"ClampedToTheMaximum", 1000, 5, {1, 0, 0}, 5},
                      MultiplierCase{"OnTargetResetsToOne", 1000, 5, {0, 0, 0}, 1}),
    [](const auto& param) { return std::string(param.param.name); });

// Since the body is no longer the hero's child, disabling or destroying the controller has to
// reach it explicitly. Disabling must stop the body, its collider and the constraint together, and
// enabling must bring all three back.
TEST_F(ForceControllerTest, DisablingFreezesTheBodyAndDestroyingRemovesIt) {
    Floor();
    auto& controller = MakeCharacter();
    auto* collider = body->Owner().GetComponent<engine::Collider>();
    controller.SetEnabled(false);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(collider->IsEnabled());
    EXPECT_FALSE(controller.constraint->constraintActive);
    controller.SetEnabled(true);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(collider->IsEnabled());
    EXPECT_TRUE(controller.constraint->constraintActive);
    // A Ref can be tested after its target is gone, which the raw body pointer cannot.
    engine::Ref<RigidBody> bodyRef = body;
    GetWorld().DestroyImmediate(controller);
    // The body is checked after a step, so its removal may be deferred to the end of the frame.
    StepPhysics();
    EXPECT_FALSE(bodyRef);
    EXPECT_EQ(GetWorld().FindObject("Hero_Body"), nullptr);
}

// Outside a batch the creation runs inside AddComponent, before a body could be assigned. The
// controller logs an error naming its object, and the later calls must then cope with a null body.
TEST_F(ForceControllerTest, WithoutABodyItReportsTheCharacterAndStaysInert) {
    SceneObject& lone = Create("Lone");
    auto& controller = lone.AddComponent<ForceBasedCharacterController>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Lone': no rigid body"));
    controller.SetMoveDirection({1, 0, 0});
    controller.SetRotation(Quaternion::Identity());
    controller.SetEnabled(false);
    StepPhysics(2);
    EXPECT_FALSE(controller.constraint);
}

TEST_F(ForceControllerTest, SetRotationTurnsAtOnceToTheUprightHeading) {
    Floor();
    auto& controller = MakeCharacter();
    // Pitched and yawed: only the heading (90 degrees about up) is kept.
    controller.SetRotation(Quaternion::Euler(30, 90, 0));
    // One step is enough here, unlike a turn caused by moving, which is bound by rotationSpeed.
    StepPhysics();
    // A yaw of 90 degrees takes forward to +x. Had the pitch of 30 degrees been kept, forward
    // would have a vertical part of size 0.5.
    Vector3 forward = body->Rotation() * Vector3::Forward();
    EXPECT_NEAR(forward.x, 1, 1e-3f);
    EXPECT_NEAR(forward.y, 0, 1e-3f);
}

// Eleven small bodies in a row along x, one metre apart, without gravity.
class DragdollTest : public engine::testing::PhysicsFixture {
protected:
    DragdollController& MakeRagdoll() {
        SceneObject& root = Create("Ragdoll");
        auto& ragdoll = root.AddComponent<DragdollController>();
        // This order gives each index its meaning: bodies[0] is the pelvis and bodies[3] is rHip.
        // The list needs kBodyCount entries, because the loop below indexes it up to that count.
        engine::Ref<RigidBody>* slots[] = {&ragdoll.pelvis, &ragdoll.lHip,   &ragdoll.lKnee,
                                           &ragdoll.rHip,   &ragdoll.rKnee,  &ragdoll.lArm,
                                           &ragdoll.lElbow, &ragdoll.rArm,   &ragdoll.rElbow,
                                           &ragdoll.mSpine, &ragdoll.head};
        for (int i = 0; i < DragdollController::kBodyCount; ++i) {
            SceneObject& part = At("Part" + std::to_string(i), {float(i), 0, 0});
            Sphere(part, 0.1f);
            bodies.push_back(&Body(part, false));
            *slots[i] = bodies.back();
        }
        StepPhysics();
        return ragdoll;
    }
    // Not owned. The index is also the body's starting x, which the blast test uses as its
    // distance.
    std::vector<RigidBody*> bodies;
};

// The flag must reach all eleven bodies and their colliders, in both directions.
TEST_F(DragdollTest, IsPhysicalExactlyWhileEnabled) {
    auto& ragdoll = MakeRagdoll();
    EXPECT_EQ(ragdoll.RootRb(), bodies[0]);
    ragdoll.SetEnabled(false);
    for (RigidBody* b : bodies) {
        EXPECT_TRUE(b->IsKinematic());
        EXPECT_FALSE(b->Owner().GetComponent<engine::Collider>()->IsEnabled());
    }
    ragdoll.SetEnabled(true);
    for (RigidBody* b : bodies) {
        EXPECT_FALSE(b->IsKinematic());
        EXPECT_TRUE(b->Owner().GetComponent<engine::Collider>()->IsEnabled());
    }
}

TEST_F(DragdollTest, AnEditReappliesTheStateOfTheEnabledFlag) {
    auto& ragdoll = MakeRagdoll();
    ragdoll.SetEnabled(false);
    bodies[3]->SetKinematic(false);  // a body swapped in by a tool arrives dynamic
    // Stands in for an editor changing a field. The controller is disabled, so the hook has to
    // make the swapped body kinematic again.
    engine::ComponentHooks::Edited(ragdoll);
    EXPECT_TRUE(bodies[3]->IsKinematic());
}

TEST_F(DragdollTest, BlastFadesLinearlyToNothingAtTheFalloffRadius) {
    auto& ragdoll = MakeRagdoll();
    // Centred on the pelvis at x = 0, radius 4: bodies 0..3 get 1, 0.75, 0.5, 0.25.
    ragdoll.AddForce({0, 10, 0}, {0, 0, 0}, 4, ForceMode::VelocityChange);
    StepPhysics();
    // Each value is 10 times 1 - x / 4, so body 2 gets 10 × 0.5 = 5. Body 4 lies exactly on the
    // radius and already gets nothing. VelocityChange leaves mass out, so the numbers are plain
    // speeds.
    const float expected[] = {10, 7.5f, 5, 2.5f, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(bodies[i]->Velocity().y, expected[i], 1e-3f) << "body " << i;
    }
    // Applied at the blast centre, not at each body's own centre: off-centre bodies spin.
    EXPECT_GT(bodies[1]->AngularVelocity().Length(), 0.0f);
}

// The pelvis sits at the blast centre, where distance over falloff would be 0 / 0, so a zero
// radius needs its own handling.
TEST_F(DragdollTest, AZeroFalloffMovesNothing) {
    auto& ragdoll = MakeRagdoll();
    ragdoll.AddForce({0, 10, 0}, {0, 0, 0}, 0, ForceMode::VelocityChange);
    StepPhysics();
    for (RigidBody* b : bodies) EXPECT_EQ(b->Velocity(), Vector3::Zero());
}

TEST_F(ForceControllerTest, BothLoadFromSceneDataAndOutOfRangeValuesAreRefusedByName) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterPhysicsTypes(types);
    engine::RegisterAnimationTypes(types);
    Mirefold::RegisterUtilsTypes(types);
    // Builds the same scene around a given speed, so the good and bad files differ in that value
    // alone. Both components name the body by its path in the file, "Hero/Body".
    const auto scene = [](const char* speed) {
        return std::string(R"({"kind": "scene", "objects": [
            {"name": "Floor", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"name": "Hero", "components": [
                {"type": "ForceBasedCharacterController", "speed": )") + speed + R"(,
                 "rb": {"object": "Hero/Body", "component": "RigidBody"}}],
             "children": [{"name": "Body", "position": [0, 0.5, 0], "components": [
                {"type": "SphereCollider", "radius": 0.5}, {"type": "RigidBody"}]}]},
            {"name": "Doll", "components": [{"type": "DragdollController",
                "pelvis": {"object": "Hero/Body", "component": "RigidBody"}}]}]})";
    };
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("scenes/Good.scene.json", scene("4"));
    files->Set("scenes/Bad.scene.json", scene("-1"));
    engine::AssetDatabase assets(std::move(files), types);
    std::vector<std::string> problems;
    // A value out of range fails the whole load, and the message names the field so that the
    // data's author can find it.
    EXPECT_EQ(engine::LoadScene(GetWorld(), assets, "scenes/Bad", &problems), nullptr);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("speed")));
    problems.clear();
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Good", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    auto* controller = GetWorld().FindObject("Hero")->GetComponent<ForceBasedCharacterController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->speed, 4);
    auto* doll = GetWorld().FindObject("Doll")->GetComponent<DragdollController>();
    ASSERT_NE(doll, nullptr);
    ASSERT_NE(doll->RootRb(), nullptr);
    // The doll's reference was written as "Hero/Body" but follows the object itself, so it still
    // holds after the controller has moved and renamed the body.
    EXPECT_EQ(doll->RootRb()->Owner().Name(), "Hero_Body");
}

}  // namespace
