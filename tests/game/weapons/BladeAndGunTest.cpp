// Blades hurt whatever Health their trigger touches; guns fire projectile templates.

#include "game/GameFixture.hpp"
#include "game/weapons/Projectile.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

class BladeAndGunTest : public GameFixture {
protected:
    // A fighter whose root carries the collider its Health answers for.
    Health& Target(Vector3 position) {
        auto& health = Fighter("Target", position);
        // The box reaches from y -1 to 1 and z -0.5 to 0.5 around the fighter; the distances in
        // the contact tests follow from it.
        health.Owner().AddComponent<engine::BoxCollider>().SetSize({1, 2, 1});
        return health;
    }
    // Returns the blade component on the holder's child, so tests move the whole arm through the
    // blade's parent.
    LethalWeapon& Blade(Vector3 position, float damage) {
        auto& holder = Holder("Arm", {"BladeA"}, 0);
        holder.GetTransform().SetPosition(position);
        auto* blade = holder.Owner().Child(0).GetComponent<LethalWeapon>();
        blade->damage = damage;
        return *blade;
    }
};

struct BladeCase {
    const char* name;
    float damage;
    bool healthEnabled;
    float healthAfter;
};

class BladeContacts : public BladeAndGunTest, public ::testing::WithParamInterface<BladeCase> {};

TEST_P(BladeContacts, HitWhateverHealthTheyEnterUnlessHarmless) {
    const auto& c = GetParam();
    auto& target = Target({0, 0, 0});
    auto& blade = Blade({0, 0, 5}, c.damage);
    // One step with the blade five units away, so the contact comes from the move below and not
    // from the initial layout.
    StepFrames(1, 0.02f);
    target.SetEnabled(c.healthEnabled);
    // Half a unit up still leaves the arm inside the target's box, which reaches y = 1.
    blade.GetTransform().Parent()->SetPosition({0, 0.5f, 0});
    StepFrames(2, 0.02f);
    // 100 - 25 = 75 for an enabled Health; zero damage or a disabled Health leaves 100.
    EXPECT_FLOAT_EQ(target.currentHealth, c.healthAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, BladeContacts,
                         ::testing::Values(BladeCase{"Cuts", 25, true, 75},
                                           BladeCase{"HarmlessBlade", 0, true, 100},
                                           BladeCase{"DisabledHealth", 25, false, 100}),
                         CaseName());

TEST_F(BladeAndGunTest, ABladeDroppedThisFrameHarmsNobodyItMeetsBeforeItIsGone) {
    auto& target = Target({0, 0, 0});
    auto& blade = Blade({0, 0, 5}, 25);
    auto& holder = *blade.GetTransform().Parent()->Owner().GetComponent<Weapon>();
    StepFrames(1, 0.02f);
    holder.GetTransform().SetPosition({0, 0.5f, 0});
    holder.UnArmed();  // its fighter died: the blade's removal waits for the end of the frame
    StepFrames(2, 0.02f);
    EXPECT_FLOAT_EQ(target.currentHealth, 100);
}

TEST_F(BladeAndGunTest, OnlyAHealthOnTheTouchedCollidersOwnObjectIsHit) {
    // The fighter's collider sits on a child: the Health above it is not reached.
    auto& health = Fighter("Target", {0, 0, 0});
    Create("Shell", &health.Owner().GetTransform()).AddComponent<engine::BoxCollider>().SetSize({1, 2, 1});
    auto& blade = Blade({0, 0, 5}, 25);
    StepFrames(1, 0.02f);
    blade.GetTransform().Parent()->SetPosition({0, 0.5f, 0});
    StepFrames(2, 0.02f);
    // Box size, move and damage match the "Cuts" case, which ends at 75; the collider sitting on
    // another object is what keeps this at 100.
    EXPECT_FLOAT_EQ(health.currentHealth, 100);
}

TEST_F(BladeAndGunTest, TheHitIsPlacedOnTheTargetNearestTheTrail) {
    auto& target = Target({0, 0, 0});
    Put("templates/Spark.template.json",
        R"({"kind": "template", "root": {"name": "Spark", "components": []}})");
    target.hitVFX = &Template("templates/Spark");
    auto& blade = Blade({0, 0, 5}, 5);
    StepFrames(1, 0.02f);
    // The blade stops 0.4 in front of the box's face at z = 0.5, so the expected hit point differs
    // from the blade's own position.
    blade.GetTransform().Parent()->SetPosition({0, 0, 0.9f});
    StepFrames(2, 0.02f);
    auto* spark = GetWorld().MainScene().Find("Spark");
    ASSERT_NE(spark, nullptr);
    // The trail's tip is one unit above the blade; the hit lands on the target's box.
    EXPECT_NEAR(spark->GetTransform().Position().y, 1, 1e-3f);
    EXPECT_NEAR(spark->GetTransform().Position().z, 0.5f, 1e-3f);
}

TEST_F(BladeAndGunTest, AGunFiresItsProjectileFromTheBarrelAlongTheDirection) {
    Put("templates/Ball.template.json", R"({"kind": "template", "root": {"name": "Ball",
        "components": [{"type": "Projectile", "speed": 10, "damage": 5}]}})");
    auto& holder = Holder("Arm", {"GunA"}, 0);
    auto& muzzle = Create("Muzzle", &holder.Owner().Child(0).GetTransform());
    muzzle.GetTransform().SetPosition({1, 2, 3});
    auto* gun = holder.Owner().Child(0).GetComponent<Gun>();
    gun->barrel = &muzzle.GetTransform();
    gun->cannonBall = &Template("templates/Ball");
    StepFrames(1);
    holder.Fire({1, 0, 0});
    auto* ball = GetWorld().MainScene().Find("Ball");
    ASSERT_NE(ball, nullptr);
    // The ball starts at the muzzle's world position, read here before a frame can move it.
    EXPECT_TRUE(engine::Vector3::Distance(ball->GetTransform().Position(), {1, 2, 3}) < 1e-4f);
    StepFrames(31);  // its first frame starts it, then half a second of flight
    // 30 frames at 10 units a second cover 5 units from x = 1, hence 6; the 0.2 allows for about
    // one frame of travel, 10 / 60.
    EXPECT_NEAR(ball->GetTransform().Position().x, 6, 0.2f);
    EXPECT_NEAR(ball->GetTransform().Position().z, 3, 1e-3f);
}

}  // namespace
}  // namespace game::testing
