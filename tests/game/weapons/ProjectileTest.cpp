// Projectiles: flight, lifetime, deflection by blades and strikes on fighters.

#include "game/GameFixture.hpp"
#include "game/weapons/Projectile.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

class ProjectileTest : public GameFixture {
protected:
    // A projectile fired from `position` along +z (its forward), with a trigger sphere.
    Projectile& Fire(Vector3 position, float speed = 10, float damage = 5) {
        auto& ball = At("Ball", position);
        ball.AddComponent<engine::SphereCollider>().SetTrigger(true);
        // Kinematic, so gravity does not pull the ball down and its flight stays straight.
        ball.AddComponent<engine::RigidBody>().SetKinematic(true);
        auto& projectile = ball.AddComponent<Projectile>();
        projectile.speed = speed;
        projectile.damage = damage;
        return projectile;
    }
    Health& Target(Vector3 position) {
        auto& health = Fighter("Target", position);
        health.Owner().AddComponent<engine::BoxCollider>().SetSize({1, 2, 1});
        return health;
    }
};

TEST_F(ProjectileTest, FliesStraightAndIsGoneThreeSecondsAfterItWasFired) {
    auto& projectile = Fire({0, 1, 0}, 4);
    // A Ref turns false once its object is destroyed; the plain `projectile` reference must not be
    // used after that.
    engine::Ref<engine::SceneObject> ball = &projectile.Owner();
    StepSeconds(1, 0.02f);
    // 4 units a second for 1 s gives z = 4; one 0.02 s step is 0.08, inside the tolerance.
    EXPECT_NEAR(projectile.GetTransform().Position().z, 4, 0.1f);
    StepSeconds(1.9f, 0.02f);
    EXPECT_TRUE(ball);
    // The checks at 2.9 s and 3.1 s bracket the three second limit.
    StepSeconds(0.2f, 0.02f);
    EXPECT_FALSE(ball);
}

struct StrikeCase {
    const char* name;
    float damage;
    bool healthEnabled;
    float healthAfter;
};

class ProjectileStrikes : public ProjectileTest, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(ProjectileStrikes, HitTheFighterAndDisappearEvenWhenNothingIsTaken) {
    const auto& c = GetParam();
    auto& target = Target({0, 1, 3});
    StepFrames(1, 0.02f);
    target.SetEnabled(c.healthEnabled);
    engine::Ref<engine::SceneObject> ball = &Fire({0, 1, 0}, 10, c.damage).Owner();
    // The box's near face is at z = 2.5, reached within 0.25 s at speed 10. Half a second is
    // enough for the strike and far short of the three second lifetime, so the ball's loss is due
    // to the hit.
    StepSeconds(0.5f, 0.02f);
    EXPECT_FALSE(ball);
    EXPECT_FLOAT_EQ(target.currentHealth, c.healthAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectileStrikes,
                         ::testing::Values(StrikeCase{"Damages", 30, true, 70},
                                           StrikeCase{"ZeroDamageStillStrikes", 0, true, 100},
                                           StrikeCase{"DisabledHealthTakesNothing", 30, false, 100}),
                         CaseName());

TEST_F(ProjectileTest, OneProjectileStrikesOneFighterEvenWhenItEntersTwoInOneStep) {
    auto& first = Target({0, 1, 3});
    auto& second = Target({0.1f, 1, 3});  // standing in each other, both in the path
    StepFrames(1, 0.02f);
    Fire({0, 1, 2.5f}, 0, 10);
    StepFrames(3, 0.02f);
    EXPECT_FLOAT_EQ(first.currentHealth + second.currentHealth, 190);
}

TEST_F(ProjectileTest, ABladeTurnsItBackAlongItsFiringHeadingWithABoundedSpread) {
    auto& blade = Holder("Arm", {"BladeA"}, 0);
    blade.GetTransform().SetPosition({0, 1, 2});
    auto& projectile = Fire({0, 1, 0});
    const auto rotation = projectile.GetTransform().Rotation();
    StepSeconds(0.3f, 0.02f);
    // The worst case is (1, 1, -1) / sqrt(3), whose z is about -0.58, so -0.5 holds for whatever
    // spread is drawn.
    EXPECT_LT(projectile.direction.z, -0.5f);  // -F plus at most (1, 1, 0), normalised
    EXPECT_NEAR(projectile.direction.Length(), 1, 1e-4f);
    // Turning back changes `direction` but not the object's rotation, which stays as it was fired.
    EXPECT_TRUE(engine::Quaternion::Dot(projectile.GetTransform().Rotation(), rotation) > 0.9999f);
    EXPECT_LT(projectile.GetTransform().Position().z, 2);
}

TEST_F(ProjectileTest, ASecondBladeDeflectsFromTheFiringHeadingAgain) {
    auto& first = Holder("First", {"BladeA"}, 0);
    first.GetTransform().SetPosition({0, 1, 2});
    auto& projectile = Fire({0, 1, 0});
    StepSeconds(0.3f, 0.02f);
    const auto firstDirection = projectile.direction;
    // A second blade straight in the new path: the result again points back along -z.
    auto& second = Holder("Second", {"BladeA"}, 0);
    // `firstDirection` has length 1, so the blade stands one unit ahead, about 0.1 s away at speed
    // 10.
    second.GetTransform().SetPosition(projectile.GetTransform().Position() + firstDirection * 1.0f);
    StepSeconds(0.3f, 0.02f);
    // Reversing the current heading would send the ball towards +z; a z below -0.5 shows that the
    // firing heading was reversed again.
    EXPECT_LT(projectile.direction.z, -0.5f);
}

}  // namespace
}  // namespace game::testing
