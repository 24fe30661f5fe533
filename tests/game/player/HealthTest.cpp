// Health: hits, healing, the disabled state, the fixed order of a death, a death that
// happens once, and amounts that are not numbers.

#include "game/GameFixture.hpp"

#include "engine/render/ParticleSystem.hpp"

#include <gmock/gmock.h>

#include <limits>

namespace game::testing {
namespace {

class HealthTest : public GameFixture {
protected:
    // The fill image's amount is what the player sees of the hit points.
    engine::Image& Fill(Health& health) {
        auto& bar = *health.healthBar;
        auto& image = Create("Fill", &bar.GetTransform()).AddComponent<engine::Image>();
        health.fill = &image;
        return image;
    }
    // Every hit effect carries a particle system, so the effects can be counted.
    void CountableHitEffect(Health& health) {
        Put("templates/Spark.template.json", R"({"kind": "template", "root": {"name": "Spark",
            "components": [{"type": "ParticleSystem"}]}})");
        health.hitVFX = &Template("templates/Spark");
    }
    size_t HitEffects() { return GetWorld().FindObjectsOfType<engine::ParticleSystem>().size(); }
};

struct HitCase {
    const char* name;
    float maxHealth;
    std::vector<float> damages;
    float health;  // currentHealth after the hits
    float fill;    // the bar, clamped by the image
    bool dead;
};

class HealthHits : public HealthTest, public ::testing::WithParamInterface<HitCase> {};

// The bar shows hit points divided by the maximum: 70 of 100 gives 0.7. The image limits the value
// to 0 to 1, while currentHealth itself is not limited.
TEST_P(HealthHits, LowerTheHitPointsAndShowThemOnTheBar) {
    const auto& c = GetParam();
    auto& health = Fighter("Hero", {0, 0, 0}, c.maxHealth);
    auto& fill = Fill(health);
    auto& probe = health.Owner().AddComponent<DeathProbe>();
    StepFrames(1);
    for (float damage : c.damages) health.Hit(damage, 0, {0, 1, 0});
    EXPECT_FLOAT_EQ(health.currentHealth, c.health);
    EXPECT_FLOAT_EQ(fill.fillAmount, c.fill);
    // A count and not a flag, so a death announced twice would fail as well.
    EXPECT_EQ(probe.deaths, c.dead ? 1 : 0);
    // The health removes itself after a death, at the end of the frame. The Ref shows this without
    // touching freed memory.
    engine::Ref<Health> ref = &health;
    StepFrames(1);
    EXPECT_EQ(static_cast<bool>(ref), !c.dead);
}

// Exactly 0 hit points already count as dead: 100 - 40 - 60. Healing has no upper limit, so 100 -
// 20 + 50 gives 130 behind a full bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, HealthHits,
    ::testing::Values(HitCase{"Partial", 100, {30}, 70, 0.7f, false},
                      HitCase{"ExactlyTheRestKills", 100, {40, 60}, 0, 0, true},
                      HitCase{"ZeroDamageChangesNothing", 50, {0}, 50, 1, false},
                      HitCase{"NegativeDamageHealsPastTheMaximum", 100, {20, -50}, 130, 1, false},
                      HitCase{"OverkillLeavesNegativeHitPoints", 10, {25}, -15, 0, true}),
    CaseName());

// Hiding the bar also switches off damage, so 500 points leave 100 untouched. Showing it again
// makes the next hit count: 100 - 30 = 70.
TEST_F(HealthTest, ADisabledHealthIgnoresHitsUntilItsBarIsShownAgain) {
    auto& health = Fighter("Boss", {0, 0, 0});
    StepFrames(1);
    health.SetHealthBarActive(false);
    EXPECT_FALSE(health.healthBar->IsActiveSelf());
    health.Hit(500, 150, {});
    EXPECT_FLOAT_EQ(health.currentHealth, 100);
    health.SetHealthBarActive(true);
    health.Hit(30, 150, {});
    EXPECT_FLOAT_EQ(health.currentHealth, 70);
}

TEST_F(HealthTest, BeforeTheFirstFrameTheRagdollIsHeldAndItsCollidersAreOff) {
    auto& health = Fighter("Hero", {0, 0, 0});
    StepFrames(1);
    // Held bodies follow the animation instead of gravity, and with their colliders off they
    // cannot push the fighter or each other.
    for (auto& body : health.ragdollRgbodies) {
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_FALSE(body->Owner().GetComponent<engine::Collider>()->IsEnabled());
    }
}

// Hit runs the whole sequence before it returns, so the order cannot be seen from outside. The
// probe notes, at the moment of the death message, whether the weapons were already gone and the
// ragdoll still held.
TEST_F(HealthTest, DeathDropsTheWeaponsThenSendsDieThenFreesTheRagdollThenRemovesBarAndHealth) {
    auto& level = Create("Level");
    level.AddComponent<Mirefold::LevelController>();
    auto& health = Fighter("Hero", {0, 0, 0}, 10);
    level.GetTransform().SetLocalPosition({0, 0, 0});
    // Dropped weapons move to the level, so the fighter has to stand beneath one for the parent
    // check below.
    health.Owner().GetTransform().SetParent(&level.GetTransform());
    auto& arm = Holder("Arm", {"BladeA", "GunB"}, 0, &health.Owner().GetTransform());
    health.weapons.emplace_back(&arm);
    auto& probe = health.Owner().AddComponent<DeathProbe>();
    engine::Ref<engine::SceneObject> bar = health.healthBar;
    engine::Ref<Health> alive = &health;
    StepFrames(1);
    // Taken before the hit, because the drop moves the blade away and the arm's first child would
    // then be something else.
    auto& blade = arm.Owner().Child(0);

    health.Hit(10, 150, {0, 1, 0});

    EXPECT_EQ(probe.deaths, 1);
    EXPECT_TRUE(probe.weaponsDroppedFirst);
    EXPECT_TRUE(probe.ragdollStillHeld);
    EXPECT_EQ(blade.GetTransform().Parent(), &level.GetTransform());
    for (auto& body : health.ragdollRgbodies) {
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_TRUE(body->Owner().GetComponent<engine::Collider>()->IsEnabled());
    }
    EXPECT_TRUE(bar);  // gone only at the end of the frame
    StepFrames(1);
    EXPECT_FALSE(bar);
    EXPECT_FALSE(alive);
}

TEST_F(HealthTest, TheDeathPushThrowsTheRagdollBackwardsFromWhereTheBodyFaced) {
    Create("Floor").AddComponent<engine::BoxCollider>().SetSize({40, 0.2f, 40});
    // One hit point, so the single hit below kills and the push comes from that hit.
    auto& health = Fighter("Hero", {0, 0.5f, 0}, 1);
    health.forceMultiplier = 2;
    // Facing +x, so backwards is -x.
    health.Owner().Child(0).GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    StepFrames(1);
    // A copy of the list, since the one inside the health disappears with it during the frames
    // that follow.
    const auto bodies = health.ragdollRgbodies;  // the Health itself goes at death
    health.Hit(1, 150, {});
    StepFrames(10, 0.02f);
    // After 0.2 s every ragdoll body has to be moving backwards faster than 1 unit a second, not
    // just the one that was struck.
    for (auto& body : bodies) EXPECT_LT(body->Velocity().x, -1.0f);
}

TEST_F(HealthTest, AFlyingCorpseKeepsDriftingInsteadOfFalling) {
    for (bool fly : {false, true}) {
        // The two fighters are 10 units apart so that their ragdolls do not touch. There is no
        // floor, so only gravity decides the vertical speed.
        auto& health = Fighter(fly ? "Ghost" : "Hero", {fly ? 10.0f : 0.0f, 5, 0}, 1);
        health.flyWhenDead = fly;
        StepFrames(1);
        const auto bodies = health.ragdollRgbodies;
        health.Hit(1, 150, {});
        StepFrames(20, 0.02f);
        for (auto& body : bodies) {
            // A flying corpse must have no vertical speed at all after 0.4 s, while an ordinary
            // one is already falling faster than 1 unit a second.
            if (fly) EXPECT_NEAR(body->Velocity().y, 0, 1e-3f);
            else EXPECT_LT(body->Velocity().y, -1.0f);
            // Both are pushed backwards, here towards -z because the body has not been turned.
            // Flying removes the fall, not the push.
            EXPECT_LT(body->Velocity().z, -0.5f);
        }
    }
}

TEST_F(HealthTest, OnlyAHitThatLeavesHitPointsFiresTheHitAnimation) {
    engine::AnimatorController controller;
    engine::AnimatorParameter hit;
    hit.name = "hit";
    hit.type = engine::AnimatorParameterType::Trigger;
    controller.parameters.push_back(hit);
    std::vector<engine::Animator*> animators;
    for (float damage : {9.0f, 10.0f}) {
        auto& health = Fighter("Hero", {damage, 0, 0}, 10);
        auto& animator = health.Owner().AddComponent<engine::Animator>();
        animator.SetController(&controller);
        animators.push_back(&animator);
    }
    StepFrames(1);
    for (auto* animator : animators) {
        auto* health = animator->Owner().GetComponent<Health>();
        health->Hit(animator->GetTransform().Position().x, 150, {});
    }
    EXPECT_TRUE(animators[0]->GetBool("hit"));
    EXPECT_FALSE(animators[1]->GetBool("hit")) << "a death plays no hit animation";
}

TEST_F(HealthTest, TwoLethalBlowsInOneFrameKillOnceAndTheCorpseTakesNoMoreHits) {
    auto& health = Fighter("Robot", {0, 0, 0}, 10);
    CountableHitEffect(health);
    auto& probe = health.Owner().AddComponent<DeathProbe>();
    StepFrames(1);

    health.Hit(10, 150, {0, 1, 0});
    health.Hit(10, 150, {0, 1, 0});  // the second blade of the same frame
    health.Hit(-50, 0, {0, 1, 0});   // nor does healing bring it back

    EXPECT_EQ(probe.deaths, 1);
    EXPECT_FLOAT_EQ(health.currentHealth, 0);
    EXPECT_EQ(HitEffects(), 1u);
}

struct NotANumberCase {
    const char* name;
    float damage;
    const char* logged;
};

class HealthRefuses : public HealthTest, public ::testing::WithParamInterface<NotANumberCase> {};

TEST_P(HealthRefuses, AnAmountThatIsNotFiniteChangesNothingAndTheFighterStaysMortal) {
    const auto& c = GetParam();
    auto& health = Fighter("Hero", {0, 0, 0}, 10);
    auto& fill = Fill(health);
    CountableHitEffect(health);
    auto& probe = health.Owner().AddComponent<DeathProbe>();
    StepFrames(1);

    health.Hit(c.damage, 150, {0, 1, 0});

    EXPECT_FLOAT_EQ(health.currentHealth, 10);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1);
    EXPECT_EQ(HitEffects(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.logged;
    health.Hit(10, 150, {0, 1, 0});
    EXPECT_EQ(probe.deaths, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HealthRefuses,
    ::testing::Values(NotANumberCase{"NaN", std::numeric_limits<float>::quiet_NaN(), "Health.Hit: damage is NaN"},
                      NotANumberCase{"PlusInfinity", std::numeric_limits<float>::infinity(),
                                     "Health.Hit: damage is +inf"},
                      NotANumberCase{"MinusInfinity", -std::numeric_limits<float>::infinity(),
                                     "Health.Hit: damage is -inf"}),
    CaseName());

TEST_F(HealthTest, AFighterWithoutWeaponsStillDies) {
    // No weapon is added to this fighter, so the drop step has nothing to do and the death message
    // must still be sent.
    auto& health = Fighter("Robot", {0, 0, 0}, 5);
    auto& probe = health.Owner().AddComponent<DeathProbe>();
    StepFrames(1);
    health.Hit(6, 150, {});
    EXPECT_EQ(probe.deaths, 1);
}

}  // namespace
}  // namespace game::testing
