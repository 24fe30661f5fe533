// How batteries, walls, hazards and track weapons react to whatever touches them.

#include "game/track/TrackFixture.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

using ::testing::Values;

// Shared by the battery and wall suites; each row gives one kind of toucher and the reaction
// expected of the object.
struct ContactCase {
    Toucher toucher;
    bool reacts;        // the object did its thing
    float speedChange;  // of the character's spinning speed
};

// Names each case after its toucher, so a suite may list a toucher only once: GoogleTest needs
// distinct names.
std::string Name(const ::testing::TestParamInfo<ContactCase>& info) { return ToString(info.param.toucher); }

class BatteryContacts : public TrackFixture, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(BatteryContacts, OnlyTheCharacterPicksItUp) {
    const auto& c = GetParam();
    auto& object = TriggerAt("Battery");
    auto& battery = object.AddComponent<Battery>();
    // The two amounts differ, so a mix-up between speed and weapon size would show.
    battery.addSpeedAmount = 0.5f;
    battery.addWeaponSizeAmount = 0.25f;
    auto& spawnAt = At("Spawn", {1, 2, 3}, &object.GetTransform());
    battery.particleSpawnPos = &spawnAt.GetTransform();
    // The root name in the template is what the search for the spawned effect below relies on.
    Put("templates/Sparkle.template.json", R"({"kind": "template", "root": {"name": "Sparkle"}})");
    battery.collectVFX = &Template("templates/Sparkle");
    // The reference turns empty once the battery is destroyed, so the check after the contact
    // never reads a dead object.
    engine::Ref<engine::SceneObject> alive = &object;
    const float speed = character->spinningSpeed;
    Touch(MakeToucher(c.toucher), object);
    EXPECT_EQ(!alive, c.reacts);
    EXPECT_FLOAT_EQ(character->spinningSpeed - speed, c.speedChange);
    // The effect must outlive the battery, so it is looked up in the scene and not under the
    // battery.
    auto* sparkle = GetWorld().MainScene().Find("Sparkle");
    EXPECT_EQ(sparkle != nullptr, c.reacts);
    if (sparkle) {
        EXPECT_TRUE(Vector3::Distance(sparkle->GetTransform().Position(), {1, 2, 3}) < 1e-4f);
    }
    if (c.reacts) {
        EXPECT_FLOAT_EQ(armHolders[0]->currentSize, 0.75f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatteryContacts,
                         Values(ContactCase{Toucher::Character, true, 0.5f},
                                ContactCase{Toucher::CharacterBlade, false, 0},
                                ContactCase{Toucher::Projectile, false, 0},
                                ContactCase{Toucher::Fighter, false, 0},
                                ContactCase{Toucher::Scenery, false, 0}),
                         Name);

class WallContacts : public TrackFixture, public ::testing::WithParamInterface<ContactCase> {
protected:
    // Builds an intact wall: twelve bricks stacked half a unit apart, each held still by a
    // kinematic body and with its collider off. Breaking has to reverse both settings on every
    // brick.
    BrickWall& Wall() {
        auto& object = TriggerAt("Wall");
        object.AddComponent<engine::RigidBody>().SetKinematic(true);
        for (int i = 0; i < 12; ++i) {
            auto& brick = At("Brick" + std::to_string(i), {0, 0.5f * static_cast<float>(i), 0}, &object.GetTransform());
            brick.AddComponent<engine::BoxCollider>().SetEnabled(false);
            brick.AddComponent<engine::RigidBody>().SetKinematic(true);
        }
        // Added after the bricks, which are already children by then. The test never fills the
        // wall's brick list itself; the component has to gather them.
        auto& wall = object.AddComponent<BrickWall>();
        wall.decreaseSpeedAmount = -0.5f;
        return wall;
    }
};

TEST_P(WallContacts, BreakForBodiesBladesAndBallsAndSlowOnlyTheCharacter) {
    const auto& c = GetParam();
    // A known start speed: a slowing contact must bring 2 down to 1.5, a change of -0.5.
    character->spinningSpeed = 2;
    auto& wall = Wall();
    Touch(MakeToucher(c.toucher), wall.Owner());
    EXPECT_EQ(wall.isBroken, c.reacts);
    EXPECT_FLOAT_EQ(character->spinningSpeed - 2, c.speedChange);
    // What follows describes a broken wall only; for the other touchers the unchanged flag and
    // speed are the whole test.
    if (!c.reacts) return;
    EXPECT_EQ(wall.bricks.size(), 12u);
    // The wall's own collider goes with the break, so whatever comes next passes through.
    EXPECT_EQ(wall.Owner().GetComponent<engine::Collider>(), nullptr);
    for (auto& brick : wall.bricks) {
        EXPECT_FALSE(brick->IsKinematic());
        EXPECT_TRUE(brick->Owner().GetComponent<engine::Collider>()->IsEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WallContacts,
                         Values(ContactCase{Toucher::Character, true, -0.5f},
                                ContactCase{Toucher::CharacterBlade, true, -0.5f},
                                ContactCase{Toucher::LooseBlade, true, 0},
                                ContactCase{Toucher::Projectile, true, 0},
                                ContactCase{Toucher::Fighter, false, 0},
                                ContactCase{Toucher::Scenery, false, 0}),
                         Name);

// The blade breaks the wall and takes 0.5 off the speed. The body then arrives at a wall that is
// already broken; a second charge would leave 1.0 instead of 1.5.
TEST_F(WallContacts, ABladeThenTheBodyBreakTheWallAndSlowTheCharacterOnce) {
    character->spinningSpeed = 2;
    auto& wall = Wall();
    Touch(MakeToucher(Toucher::CharacterBlade), wall.Owner());
    Touch(MakeToucher(Toucher::Character), wall.Owner());
    EXPECT_FLOAT_EQ(character->spinningSpeed, 1.5f);
    StepSeconds(1, 0.02f);
    // The bricks scatter under physics and stay.
    int moved = 0;
    // Adds one for each brick that has dropped below -0.5 or is still moving. The lowest brick
    // began at height 0, so a position under -0.5 can only come from falling.
    for (auto& brick : wall.bricks) moved += brick->GetTransform().LocalPosition().y < -0.5f || brick->Velocity().Length() > 0.1f;
    EXPECT_GT(moved, 0);
}

// The health column is read only for a toucher that has a Health component; the others just carry
// a filler.
struct HazardCase {
    Toucher toucher;
    bool projectileStopped;
    float healthAfter;  // of a fighter that touches (100 when none)
};

class HazardContacts : public TrackFixture, public ::testing::WithParamInterface<HazardCase> {};

TEST_P(HazardContacts, StopBallsAndDealAHeavyBlow) {
    const auto& c = GetParam();
    auto& object = TriggerAt("Saw");
    auto& hazard = object.AddComponent<DeadlyObstacle>();
    hazard.force = 10;
    auto& toucher = MakeToucher(c.toucher);
    auto* touched = toucher.GetComponent<Health>();
    // Enough health to survive the contact: the fighter's row expects 150 left of 250, a blow of
    // 100.
    if (touched) touched->maxHealth = 250;
    engine::Ref<engine::SceneObject> alive = &toucher;
    Touch(toucher, object);
    // Only the ball may vanish; a fighter or a piece of scenery stays in the world after the
    // contact.
    EXPECT_EQ(!alive, c.projectileStopped);
    if (touched) {
        EXPECT_FLOAT_EQ(touched->currentHealth, c.healthAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HazardContacts,
                         Values(HazardCase{Toucher::Projectile, true, 100}, HazardCase{Toucher::Fighter, false, 150},
                                HazardCase{Toucher::Scenery, false, 100}),
                         [](const auto& p) { return std::string(ToString(p.param.toucher)); });

TEST_F(HazardContacts, AProjectileThatAlsoHasHealthIsStoppedAndThenHit) {
    auto& object = TriggerAt("Spikes");
    object.AddComponent<DeadlyObstacle>();
    auto& ball = MakeToucher(Toucher::Projectile);
    auto& ballHealth = ball.AddComponent<Health>();
    // More than the 100 that the blow takes in the cases above, so the ball disappears because it
    // is stopped and not because its health ran out.
    ballHealth.maxHealth = 150;
    // The ball goes with the contact; the hit's effect, a free object, tells of the blow.
    Put("templates/Spark.template.json", R"({"kind": "template", "root": {"name": "Spark"}})");
    ballHealth.hitVFX = &Template("templates/Spark");
    // Taken before the contact, since the ball itself cannot be asked afterwards.
    engine::Ref<engine::SceneObject> alive = &ball;
    StepFrames(1);
    Touch(ball, object);
    EXPECT_FALSE(alive);
    EXPECT_NE(GetWorld().MainScene().Find("Spark"), nullptr);
}

TEST_F(TrackFixture, ATrackWeaponWaitsForAFreeArmAndIsTakenOnce) {
    auto& object = TriggerAt("Pickup");
    auto& lying = Holder("LyingWeapon", {"BladeA", "GunB", "AxeC"}, 2, &object.GetTransform());
    auto& collectable = object.AddComponent<CollectableWeapon>();
    collectable.weapon = &lying;
    // With no free arm the contact must leave the weapon lying, still open to a later pick-up.
    character->notSnapCount = 0;  // both arms taken
    Touch(character->Owner(), object);
    EXPECT_FALSE(collectable.collected);
    EXPECT_EQ(lying.t, -1);
    // Moves the character clear of the pick-up, so that the next touch is a new contact and not
    // the rest of the old overlap.
    character->GetTransform().SetPosition({0, 0, -20});
    character->notSnapCount = 1;
    Touch(character->Owner(), object);
    EXPECT_TRUE(collectable.collected);
    // Taking the weapon uses up the one free arm, from 1 to 0.
    EXPECT_EQ(character->notSnapCount, 0);
    // The weapon must head for the first arm holder, not merely be marked as collected.
    EXPECT_EQ(lying.snapWeaponArm.Get(), &armHolders[0]->GetTransform());
}

}  // namespace
}  // namespace game::testing
