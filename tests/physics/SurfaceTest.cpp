// Friction, bounce and sleep: a box sliding to a stop and a ball bouncing, whose results
// follow from the combined coefficients, and bodies that fall asleep or are kept awake.

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

constexpr float kGravity = 9.81f;

class SurfaceTest : public PhysicsFixture {
protected:
    PhysicsMaterial& Material(float friction, float restitution,
                              PhysicsCombine mode = PhysicsCombine::Average) {
        auto m = std::make_unique<PhysicsMaterial>();
        m->friction = friction;
        m->restitution = restitution;
        m->frictionCombine = mode;
        m->restitutionCombine = mode;
        materials_.push_back(std::move(m));
        return *materials_.back();
    }
    Collider& FloorCollider(SceneObject& floor) { return *floor.GetComponent<BoxCollider>(); }

private:
    std::vector<std::unique_ptr<PhysicsMaterial>> materials_;
};

struct CombineCase {
    const char* name;
    PhysicsCombine floorMode;
    PhysicsCombine movingMode;
    float expected;  // from 0.2 on the floor and 0.8 on the moving body
};

// The higher-ranked mode of the two decides, whichever collider has it.
const CombineCase kCombineCases[] = {
    {"Average", PhysicsCombine::Average, PhysicsCombine::Average, 0.5f},
    {"MinimumOnTheFloor", PhysicsCombine::Minimum, PhysicsCombine::Average, 0.2f},
    {"MultiplyOnTheBody", PhysicsCombine::Average, PhysicsCombine::Multiply, 0.16f},
    {"MaximumBeatsMultiply", PhysicsCombine::Maximum, PhysicsCombine::Multiply, 0.8f},
};

class SlideTest : public SurfaceTest, public ::testing::WithParamInterface<CombineCase> {};

// Kinetic friction decelerates at mu g: from v0 the box stops after v0² / (2 mu g).
TEST_P(SlideTest, ABoxSlidesTheDistanceItsCombinedFrictionGives) {
    SceneObject& floor = Floor();
    FloorCollider(floor).SetMaterial(&Material(0.2f, 0, GetParam().floorMode));
    SceneObject& box = At("Box", {0, 0.5f, 0});
    Box(box).SetMaterial(&Material(0.8f, 0, GetParam().movingMode));
    RigidBody& body = Body(box);
    body.SetAngularDrag(0);
    const float v0 = 4.0f;
    body.SetVelocity({v0, 0, 0});
    StepPhysics(200);
    EXPECT_NEAR(body.Velocity().x, 0, 1e-3f) << "it has stopped";
    const float expected = v0 * v0 / (2 * GetParam().expected * kGravity);
    EXPECT_NEAR(body.Position().x, expected, 0.05f * expected);
    EXPECT_NEAR(body.Position().y, 0.5f, 0.05f) << "slid flat, did not tip over";
}

INSTANTIATE_TEST_SUITE_P(Modes, SlideTest, ::testing::ValuesIn(kCombineCases),
                         [](const auto& c) { return std::string(c.param.name); });

class BounceTest : public SurfaceTest, public ::testing::WithParamInterface<CombineCase> {};

// A ball dropped onto the floor leaves it at the combined restitution times the speed
// it arrived with.
TEST_P(BounceTest, ABallReboundsAtItsCombinedRestitution) {
    SceneObject& floor = Floor();
    FloorCollider(floor).SetMaterial(&Material(0.5f, 0.2f, GetParam().floorMode));
    SceneObject& ball = At("Ball", {0, 2.5f, 0});
    Sphere(ball, 0.5f).SetMaterial(&Material(0.5f, 0.8f, GetParam().movingMode));
    RigidBody& body = Body(ball);
    float impact = 0;
    float rebound = 0;
    for (int step = 0; step < 60; ++step) {
        StepPhysics();
        const float vy = body.Velocity().y;
        if (rebound == 0) impact = std::min(impact, vy);
        if (vy > 0) rebound = std::max(rebound, vy);
    }
    ASSERT_LT(impact, -6.0f) << "fell about two metres first";
    EXPECT_NEAR(rebound / -impact, GetParam().expected, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Modes, BounceTest, ::testing::ValuesIn(kCombineCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SurfaceTest, WithoutMaterialsTwoCollidersShareAQuarterOfFrictionAndNoBounce) {
    Floor();
    SceneObject& box = At("Box", {0, 0.5f, 0});
    Box(box);
    RigidBody& body = Body(box);
    body.SetAngularDrag(0);
    body.SetVelocity({2, 0, 0});
    StepPhysics(100);
    EXPECT_NEAR(body.Position().x, 4.0f / (2 * 0.25f * kGravity), 0.05f * 0.815f);

    SceneObject& ball = At("Ball", {5, 2.5f, 0});
    Sphere(ball);
    RigidBody& falling = Body(ball);
    float impact = 0;
    float highest = 0;
    for (int step = 0; step < 60; ++step) {
        StepPhysics();
        impact = std::min(impact, falling.Velocity().y);
        highest = std::max(highest, falling.Velocity().y);
    }
    // What is left is Bullet pushing the ball out of the floor it sank into.
    EXPECT_LT(highest / -impact, 0.1f) << "well under the least bouncy material above";
}

// Points touching before the edit may keep the old values for the step in which they
// are found again; after that the new ones hold.
TEST_F(SurfaceTest, AnEditedMaterialActsOnTheContactsItAlreadyHas) {
    SceneObject& floor = Floor();
    PhysicsMaterial& ice = Material(0.5f, 0, PhysicsCombine::Minimum);
    FloorCollider(floor).SetMaterial(&ice);
    SceneObject& box = At("Box", {0, 0.5f, 0});
    Box(box);
    RigidBody& body = Body(box);
    StepPhysics(5);
    ice.friction = 0;
    body.SetVelocity({3, 0, 0});
    StepPhysics(2);
    const float settled = body.Velocity().x;
    EXPECT_GT(settled, 2.9f);
    StepPhysics(48);
    EXPECT_NEAR(body.Velocity().x, settled, 1e-4f) << "frictionless now";
}

// ---------------------------------------------------------------------------------------
// Sleep

struct SleepCase {
    const char* name;
    float threshold;  // m/s
    bool canSleep;
    bool asleep;      // after 3 s drifting at 0.5 m/s
};

class SleepTest : public SurfaceTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(SleepTest, ADriftingBodySleepsOnlyUnderItsThresholdAndWhenAllowed) {
    SceneObject& ball = At("Ball", {});
    Sphere(ball);
    RigidBody& body = Body(ball, false);
    body.SetSleepThresholds(GetParam().threshold, 1.0f);
    body.SetCanSleep(GetParam().canSleep);
    body.SetVelocity({0.5f, 0, 0});
    StepPhysics(150);
    EXPECT_EQ(body.IsSleeping(), GetParam().asleep);
    EXPECT_NEAR(body.Velocity().x, GetParam().asleep ? 0.0f : 0.5f, 1e-4f)
        << "a sleeping body is stopped";
}

INSTANTIATE_TEST_SUITE_P(Cases, SleepTest,
                         ::testing::Values(SleepCase{"DefaultThreshold", 0.8f, true, true},
                                           SleepCase{"LowThreshold", 0.1f, true, false},
                                           SleepCase{"ZeroNeverSleeps", 0.0f, true, false},
                                           SleepCase{"KeptAwake", 0.8f, false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SurfaceTest, ABodyKeptAwakeIgnoresSleepAndCanBeAllowedToSleepLater) {
    SceneObject& ball = At("Ball", {});
    Sphere(ball);
    RigidBody& body = Body(ball, false);
    body.SetCanSleep(false);
    body.SetVelocity({0.5f, 0, 0});
    body.Sleep();
    StepPhysics();
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_NEAR(body.Velocity().x, 0.5f, 1e-5f);

    body.SetCanSleep(true);
    StepPhysics(150);
    EXPECT_TRUE(body.IsSleeping());
}

}  // namespace
}  // namespace engine::testing
