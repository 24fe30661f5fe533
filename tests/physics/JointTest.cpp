#include <gmock/gmock.h>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

class JointTest : public PhysicsFixture {
protected:
    // A bone: a body with a capsule along y, made a child of `parent` when given.
    SceneObject& Bone(const std::string& name, Vector3 at, float height,
                      Transform* parent = nullptr) {
        SceneObject& bone = At(name, at, parent);
        auto& capsule = bone.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.12f);
        capsule.SetHeight(height);
        Body(bone);
        return bone;
    }
    // The joint sits on the child, and the anchor is in the child's own space: for a child at y =
    // 1 an anchor of -0.5 along y means a pivot at y = 0.5. The parent's RigidBody is fetched
    // here, so it has to be added before the call.
    Joint& Join(SceneObject& child, SceneObject& parent, Vector3 anchor,
                JointKind kind = JointKind::ConeTwist) {
        auto& joint = child.AddComponent<Joint>();
        joint.SetConnectedBody(parent.GetComponent<RigidBody>());
        joint.SetKind(kind);
        joint.SetAnchor(anchor);
        joint.SetAxis(Vector3::Up());
        joint.SetSecondaryAxis(Vector3::Right());
        return joint;
    }
    // Each body gives its own idea of where the pivot is in the world. The distance is zero for a
    // perfect joint and grows with the solver's error.
    static float Gap(const Joint& j) {
        return Vector3::Distance(j.WorldAnchor(), j.ConnectedWorldAnchor());
    }
};

TEST_F(JointTest, ARagdollFallsToTheFloorAndStaysJoined) {
    Floor();
    // Bones nested like a skeleton, so poses are written parent first.
    SceneObject& pelvis = Bone("Pelvis", {0, 3, 0}, 0.5f);
    // Turned before the chest becomes its child, since turning a parent later would swing the
    // children away from the positions given to them.
    pelvis.GetTransform().SetEulerAngles({0, 0, 20});
    SceneObject& chest = Bone("Chest", {0, 3.5f, 0}, 0.5f, &pelvis.GetTransform());
    SceneObject& head = At("Head", {0, 3.9f, 0}, &chest.GetTransform());
    Sphere(head, 0.12f);
    Body(head);
    SceneObject& arm = Bone("Arm", {0.3f, 3.6f, 0}, 0.4f, &chest.GetTransform());
    arm.GetTransform().SetEulerAngles({0, 0, 90});
    // The leg is not nested under the pelvis, so the joint alone holds it there. This covers a
    // joint between separate objects besides those between parent and child.
    SceneObject& leg = Bone("Leg", {0, 2.6f, 0}, 0.5f);

    std::vector<Joint*> joints{&Join(chest, pelvis, {0, -0.25f, 0}),
                               &Join(head, chest, {0, -0.15f, 0}),
                               &Join(arm, chest, {0, 0.25f, 0}, JointKind::Hinge),
                               &Join(leg, pelvis, {0, 0.2f, 0}, JointKind::Hinge)};
    // Index 2 is the arm, by the order of the list above.
    joints[2]->SetHingeLimits(true, -60, 60);
    StepPhysics();
    for (Joint* j : joints) {
        EXPECT_TRUE(j->IsActive()) << j->Owner().Name();
        EXPECT_LT(Gap(*j), 1e-4f) << j->Owner().Name() << " starts joined";
    }
    EXPECT_EQ(physics.Stats().joints, 4);

    // The lowest bone starts at y = 2.6, so a height under 0.8 means a real fall. A capsule of
    // radius 0.12 lying on the floor has its center near 0.12, and the lower limit of 0.05 leaves
    // room for slight sinking.
    StepSeconds(4.0f, kStep);
    for (const SceneObject* bone : {&pelvis, &chest, &head, &arm, &leg})
        EXPECT_LT(bone->GetTransform().Position().y, 0.8f) << bone->Name() << " fell";
    for (const SceneObject* bone : {&pelvis, &chest, &head, &arm, &leg})
        EXPECT_GT(bone->GetTransform().Position().y, 0.05f)
            << bone->Name() << " is on the floor, not in it";
    for (Joint* j : joints) EXPECT_LT(Gap(*j), 0.03f) << j->Owner().Name() << " stayed joined";
}

TEST_F(JointTest, AHingeToTheWorldHoldsAPendulumAtItsAnchor) {
    SceneObject& bob = At("Bob", {1, 5, 0});
    Sphere(bob, 0.2f);
    Body(bob);
    // No connected body is set, which ties the joint to the world. With the axis along z the bob
    // swings in the xy plane, released level with its pivot, and a circle of 1 m is the path it
    // must keep to.
    auto& joint = bob.AddComponent<Joint>();
    joint.SetKind(JointKind::Hinge);
    joint.SetAxis(Vector3::Forward());
    joint.SetHingeLimits(false, 0, 0);
    joint.SetAnchor({-1, 0, 0});  // the pivot at (0, 5, 0), in the world
    StepSeconds(2.0f, kStep);
    EXPECT_NEAR(Vector3::Distance(bob.GetTransform().Position(), {0, 5, 0}), 1.0f, 0.03f);
    EXPECT_LT(Gap(joint), 0.03f);
    EXPECT_LT(bob.GetTransform().Position().y, 5.0f) << "it swung down";
}

TEST_F(JointTest, AJointWaitsWhileItsConnectedBodyIsDisabled) {
    SceneObject& a = Bone("A", {0, 0, 0}, 0.5f);
    SceneObject& b = Bone("B", {0, 1, 0}, 0.5f);
    // Without gravity both bones stay where they are, so the joint is not strained during the step
    // in which one body is disabled.
    physics.SetGravity({});
    Joint& joint = Join(b, a, {0, -0.5f, 0});
    StepPhysics();
    EXPECT_TRUE(joint.IsActive());
    // Disabling the body suspends the joint without removing it: the next step finds it inactive,
    // and it resumes by itself one step after the body returns. Waiting is a normal state and logs
    // no error.
    a.GetComponent<RigidBody>()->SetEnabled(false);
    StepPhysics();
    EXPECT_FALSE(joint.IsActive());
    a.GetComponent<RigidBody>()->SetEnabled(true);
    StepPhysics();
    EXPECT_TRUE(joint.IsActive());
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Joint"));
}

TEST_F(JointTest, AJointWithoutABodyOnItsObjectSaysSo) {
    SceneObject& lonely = At("Lonely", {});
    Joint& joint = lonely.AddComponent<Joint>();
    StepPhysics(3);
    EXPECT_FALSE(joint.IsActive());
    // Three steps and one message: the error is reported once, not again at each step.
    EXPECT_EQ(log.Count(LogLevel::Error, "Joint on 'Lonely' needs a RigidBody"), 1);
}

// A body without colliders touches nothing, yet a joint still reads its pose and velocity.
TEST_F(JointTest, AKinematicAnchorWithoutCollidersCarriesWhatHangsOnIt) {
    SceneObject& hook = At("Hook", {0, 2.25f, 0});
    RigidBody& hookBody = Body(hook, false);
    hookBody.SetKinematic(true);
    SceneObject& weight = Bone("Weight", {0, 2, 0}, 0.5f);
    Joint& rope = Join(weight, hook, {0, 0.25f, 0});
    StepPhysics(5);
    ASSERT_TRUE(rope.IsActive());

    for (int i = 0; i < 50; ++i) {
        hook.GetTransform().Translate({0.02f, 0, 0});  // 1 m/s
        StepPhysics();
    }
    EXPECT_NEAR(hookBody.Velocity().x, 1.0f, 1e-3f) << "worked out from its moves";
    EXPECT_LT(Gap(rope), 0.05f) << "the weight came along";
    EXPECT_GT(weight.GetTransform().Position().x, 0.8f);
}

// A held ragdoll dies: its bodies stop following their transforms, their colliders come
// on and each gets a push backwards, all at run time between two steps.
TEST_F(JointTest, AHeldRagdollTurnsDynamicAtRunTimeAndTakesAPush) {
    SceneObject& pelvis = Bone("Pelvis", {0, 3, 0}, 0.5f);
    SceneObject& chest = Bone("Chest", {0, 3.5f, 0}, 0.5f, &pelvis.GetTransform());
    Joint& spine = Join(chest, pelvis, {0, -0.25f, 0});
    const std::vector<SceneObject*> bones{&pelvis, &chest};
    for (SceneObject* bone : bones) {
        bone->GetComponent<RigidBody>()->SetKinematic(true);
        bone->GetComponent<Collider>()->SetEnabled(false);
    }
    // Kinematic bodies are not moved by gravity or by the joint, so the position is compared
    // exactly, without a tolerance.
    StepPhysics(5);
    EXPECT_EQ(chest.GetTransform().Position(), (Vector3{0, 3.5f, 0})) << "held against gravity";
    ASSERT_TRUE(spine.IsActive()) << "joined while held";

    const Vector3 push = -pelvis.GetTransform().Forward() * 150.0f;  // newtons, over one step
    for (SceneObject* bone : bones) {
        RigidBody& body = *bone->GetComponent<RigidBody>();
        body.SetKinematic(false);
        bone->GetComponent<Collider>()->SetEnabled(true);
        // The force acts over the next step: 150 N for 0.02 s on 1 kg gives 3 m/s.
        body.AddForce(push);
    }
    StepPhysics();
    for (SceneObject* bone : bones) {
        const RigidBody& body = *bone->GetComponent<RigidBody>();
        EXPECT_FALSE(body.IsKinematic());
        // 150 N on 1 kg for 0.02 s; both limbs pushed alike, so the joint carries nothing.
        EXPECT_NEAR(body.Velocity().z, -3.0f, 1e-3f) << bone->Name();
        EXPECT_NEAR(body.Velocity().y, -9.81f * kStep, 1e-3f) << bone->Name();
    }
    StepPhysics(10);
    // Eleven steps have run since the push, one above and ten here: 3 m/s over 0.22 s is 0.66 m
    // backwards. Gravity acts along y and does not change this.
    EXPECT_NEAR(pelvis.GetTransform().Position().z, -3.0f * 11 * kStep, 0.01f);
    EXPECT_LT(pelvis.GetTransform().Position().y, 3.0f);
    EXPECT_LT(Gap(spine), 0.01f) << "still joined";
}

}  // namespace
}  // namespace engine::testing
