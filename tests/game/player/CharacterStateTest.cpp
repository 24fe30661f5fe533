// The character hub: the spin-speed model, arm filling, and the run from the start tap
// through the boss stage to victory or death.

#include "game/player/CharacterRig.hpp"

#include "engine/audio/AudioSystem.hpp"

#include <gmock/gmock.h>

#include <limits>

namespace game::testing {
namespace {

// The empty class gives these tests a suite name of their own while they share the rig.
class CharacterStateTest : public CharacterRig {};

// The amounts are added one after another to the starting speed of 1, and each sum is clamped
// before the next. The last two fields are the results.
struct SpinCase {
    const char* name;
    float minSpeed, maxSpeed;
    std::vector<float> amounts;
    float speed;
    float emission;  // of a maximum of 50
};

class SpinSpeeds : public CharacterStateTest, public ::testing::WithParamInterface<SpinCase> {};

// Sparks begin above 30 percent of the range and grow evenly to the full rate. For 6.5 of 0 to 10
// the share is 0.65, and (0.65 - 0.3) / 0.7 = 0.5 gives 25 of 50.
TEST_P(SpinSpeeds, SetTheSparksAndTheArmsFromTheShareOfTheRange) {
    const auto& c = GetParam();
    Build();
    character->minSpinningSpeed = c.minSpeed;
    character->maxSpinningSpeed = c.maxSpeed;
    character->maxEmissionRate = 50;
    auto& sparks = Create("Sparks").AddComponent<engine::ParticleSystem>();
    character->electricVFX = &sparks;
    StepFrames(1);
    EXPECT_FLOAT_EQ(armsAnimator->GetFloat("spinningSpeed"), 1);  // unclamped before any change
    for (float amount : c.amounts) character->ChangeSpinningSpeed(amount);
    EXPECT_FLOAT_EQ(character->spinningSpeed, c.speed);
    EXPECT_NEAR(sparks.emissionRate, c.emission, 1e-3f);
    // The arms receive the speed itself, not its share of the range.
    EXPECT_FLOAT_EQ(armsAnimator->GetFloat("spinningSpeed"), c.speed);
}

// With {20, 3} the speed goes from 1 to 21, is cut to 10, then to 13 and again to 10. Equal bounds
// leave a range of zero, where a share cannot be computed, and have to give no sparks.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinSpeeds,
    ::testing::Values(SpinCase{"ZeroStillClampsIntoTheRange", 2, 4, {0}, 2, 0},
                      SpinCase{"ThirtyPercentGivesNoSparks", 0, 10, {2}, 3, 0},
                      SpinCase{"HalfwayAboveThirtyPercent", 0, 10, {5.5f}, 6.5f, 25},
                      SpinCase{"TheMaximumGivesTheFullRate", 0, 10, {20}, 10, 50},
                      SpinCase{"AnIncreaseAtTheMaximumKeepsIt", 0, 10, {20, 3}, 10, 50},
                      SpinCase{"EqualBoundsNeverSpark", 2, 2, {1}, 2, 0},
                      SpinCase{"ALossStopsAtTheMinimum", 0.5f, 3, {-5}, 0.5f, 0}),
    CaseName());

TEST_F(CharacterStateTest, TheSparkSoundPlaysOnAGainOfSpeedOnly) {
    engine::AudioSystemOptions options;
    options.forceNullBackend = true;
    auto& audio = GetWorld().AddModule<engine::AudioSystem>(GetWorld(), options);
    engine::AudioClip crackle;
    crackle.SetIdentity("sfx/Crackle", "Crackle");
    crackle.SetPcm(1000, 1, std::vector<int16_t>(100, 0));
    Build();
    character->electricSound = &crackle;
    StepFrames(1);
    character->ChangeSpinningSpeed(-0.25f);
    character->ChangeSpinningSpeed(0);
    EXPECT_TRUE(audio.PlayRecords().empty()) << "a loss or no change of speed is silent";
    character->ChangeSpinningSpeed(0.25f);
    EXPECT_EQ(audio.PlayRecords().size(), 1u);
}

struct RefusedCase {
    const char* name;
    float amount;
    const char* shown;  // how the log names the amount
};

class RefusedAmounts : public CharacterStateTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAmounts, LeaveTheSpeedAndTheWeaponSizesAsTheyWere) {
    const auto& c = GetParam();
    Build();
    StepFrames(1);
    character->ChangeSpinningSpeed(0.5f);
    character->ChangeWeaponSize(0.25f);
    character->ChangeSpinningSpeed(c.amount);
    character->ChangeWeaponSize(c.amount);
    EXPECT_FLOAT_EQ(character->spinningSpeed, 1.5f);
    EXPECT_FLOAT_EQ(armsAnimator->GetFloat("spinningSpeed"), 1.5f);
    for (auto* arm : armHolders) EXPECT_FLOAT_EQ(arm->currentSize, 0.75f);
    const std::string shown = c.shown;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CharacterState.ChangeSpinningSpeed: amount is " + shown));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "CharacterState.ChangeWeaponSize: amount is " + shown), 1);
    character->ChangeSpinningSpeed(-0.25f);  // the speed still moves afterwards
    EXPECT_FLOAT_EQ(character->spinningSpeed, 1.25f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedAmounts,
                         ::testing::Values(RefusedCase{"NaN", std::numeric_limits<float>::quiet_NaN(), "NaN"},
                                           RefusedCase{"PlusInfinity", std::numeric_limits<float>::infinity(), "+inf"},
                                           RefusedCase{"MinusInfinity", -std::numeric_limits<float>::infinity(),
                                                       "-inf"}),
                         CaseName());

TEST_F(CharacterStateTest, TrackWeaponsFillTheArmsFromTheLastAndThenFindNoneFree) {
    Build();
    StepFrames(1);
    std::vector<Weapon*> pickups;
    for (int i = 0; i < 3; ++i) {
        // The pickups carry the indices 0, 1 and 0. The first two differ, so the arms show which
        // pickup each of them received.
        auto& pickup = Holder("Pickup" + std::to_string(i), {"BladeA", "GunB"}, i % 2);
        pickup.GetTransform().SetPosition({0, 0, 10.0f + static_cast<float>(i)});
        pickups.push_back(&pickup);
    }
    StepFrames(1);
    EXPECT_TRUE(character->WeaponCollected(*pickups[0]));
    // The last arm is filled first, then the one before it.
    EXPECT_EQ(pickups[0]->snapWeaponArm.Get(), &armHolders[1]->GetTransform());
    EXPECT_TRUE(character->WeaponCollected(*pickups[1]));
    EXPECT_EQ(pickups[1]->snapWeaponArm.Get(), &armHolders[0]->GetTransform());
    EXPECT_FALSE(character->WeaponCollected(*pickups[2]));
    // With no arm free the pickup is refused and its timer stays at -1, so it never starts to
    // move.
    EXPECT_EQ(pickups[2]->t, -1);
    // The arms take over the weapon only when the pickup has arrived, so their indices are checked
    // after 0.6 s and not straight after collecting.
    StepSeconds(0.6f);
    EXPECT_EQ(armHolders[1]->index, 0);
    EXPECT_EQ(armHolders[0]->index, 1);
    character->ChangeWeaponSize(-10);
    for (auto* arm : armHolders) EXPECT_FLOAT_EQ(arm->currentSize, 0.5f);
}

TEST_F(CharacterStateTest, ALevelWithoutWeaponsWaitsASecondForANewTapThenTurnsAndRuns) {
    Build(/*requireWeaponsToRun=*/false);
    engine::ScriptedInput script;
    script.Tap(20, {270, 480}).Tap(70, {270, 480});  // 0.33 s: too early; 1.17 s: counts
    Script(script);
    StepFrames(1);
    EXPECT_FALSE(canvas->menu->IsActiveSelf());
    EXPECT_FALSE(canvas->snapperTexts[0]->IsActiveSelf());
    StepFrames(58);  // the early tap is long over, the second not yet
    EXPECT_FALSE(canvas->actionText->IsActiveSelf()) << "no prompt while taps are thrown away";
    StepFrames(10);
    EXPECT_TRUE(canvas->actionText->IsActiveSelf());
    EXPECT_EQ(humanoidController->t, -1);
    StepFrames(1);  // frame 70: the tap
    EXPECT_FALSE(canvas->actionText->IsActiveSelf());
    EXPECT_TRUE(canvas->animator->GetBool("hide"));  // hidden only after the tap
    EXPECT_GE(humanoidController->t, 0);
    EXPECT_EQ(bodyAnimator->GetInteger("run"), 1);
    EXPECT_TRUE(bodyAnimator->GetBool("tPose"));
    EXPECT_EQ(camera->Target(), &runningView->GetTransform());
    EXPECT_EQ(movement->pointer.Get(), runningView->pointer.Get());
    EXPECT_FALSE(movement->IsEnabled());
    StepFrames(30);  // the turn takes half a second
    EXPECT_TRUE(movement->IsEnabled());
    EXPECT_TRUE(armsAnimator->GetBool("isSpinningArms"));
    EXPECT_GT(std::abs(engine::Quaternion::Dot(humanoidController->GetTransform().Rotation(),
                                               engine::Quaternion::Identity())),
              0.9999f);
    const float z = Position().z;
    StepSeconds(1);
    EXPECT_NEAR(Position().z - z, 6, 0.15f);
}

TEST_F(CharacterStateTest, TheBossStageWalksToTheMiddleAndSetsUpTheFight) {
    // The start is off the middle at x = 2, so the walk to x = 0 takes 2 / 5 = 0.4 s. The first
    // check at 0.2 s falls halfway, the second at 0.5 s after the arrival.
    Build(false, {2, 0, 40});
    StepFrames(1);
    character->StartMoving();
    StepFrames(1);
    character->EnterBossStage();
    EXPECT_EQ(camera->Target(), &fightingView->GetTransform());
    EXPECT_EQ(bodyAnimator->GetInteger("run"), 0);
    // A Ref turns false when its object is destroyed, which is how the removal of the capsule is
    // seen below.
    engine::Ref<engine::CapsuleCollider> capsule = character->Owner().GetComponent<engine::CapsuleCollider>();
    const float z = Position().z;
    StepSeconds(0.2f);
    EXPECT_FALSE(capsule);
    EXPECT_NEAR(Position().x, 1, 0.1f);  // 5 units a second towards the middle
    EXPECT_FLOAT_EQ(Position().z, z);    // the forward run has stopped
    // The hero cannot be hurt while still walking; health comes on together with the bar on
    // arrival.
    EXPECT_FALSE(health->IsEnabled());
    StepSeconds(0.3f);
    // Exactly 0: the last step has to stop at the middle. Half a second at full speed would
    // otherwise end at -0.5.
    EXPECT_FLOAT_EQ(Position().x, 0);
    EXPECT_TRUE(movement->isFighting);
    EXPECT_EQ(movement->pointer.Get(), fightingView->pointer.Get());
    EXPECT_TRUE(health->IsEnabled());
    EXPECT_TRUE(health->healthBar->IsActiveSelf());
    EXPECT_TRUE(jumping->IsEnabled());
    EXPECT_TRUE(clamping->IsEnabled());
    EXPECT_FLOAT_EQ(bodyAnimator->GetLayerWeight(2), 1);
}

TEST_F(CharacterStateTest, TheBodyCapsuleOutlastsTheFirstTwentiethOfASecondOfTheBossStage) {
    Build(false, {2, 0, 40});
    StepFrames(1);
    character->EnterBossStage();
    engine::Ref<engine::CapsuleCollider> capsule = character->Owner().GetComponent<engine::CapsuleCollider>();
    StepSeconds(0.05f);
    EXPECT_TRUE(capsule);
    StepSeconds(0.07f);
    EXPECT_FALSE(capsule);
}

TEST_F(CharacterStateTest, VictoryStopsControlTurnsToFacePlusXAndCheersTwice) {
    Build(false, {0, 0, 50});
    StepFrames(1);
    character->StartMoving();
    character->InFightPos();
    // The walk to the middle is skipped here, so the flag that it would set on arrival is set by
    // hand.
    movement->isFighting = true;
    StepFrames(1);
    // These must be taken before Win, since the rig's plain pointers cannot show that the
    // components are gone.
    engine::Ref<FightingCam> framing = fightingView->Owner().GetComponent<FightingCam>();
    engine::Ref<PointerRelocator> fightingRelocator = fightingView;
    engine::Ref<PositionClamping> clamp = clamping;
    engine::Ref<CharacterMovement> steering = movement;
    character->Win();
    // Control stops within the call itself. The components are destroyed only with the next frame,
    // so they are still readable here.
    EXPECT_FALSE(armsAnimator->GetBool("isSpinningArms"));
    EXPECT_FALSE(movement->IsEnabled());
    EXPECT_FALSE(health->IsEnabled());
    EXPECT_TRUE(jumping->isStopped);
    StepFrames(1);
    EXPECT_FALSE(framing);
    EXPECT_FALSE(fightingRelocator);
    EXPECT_FALSE(clamp);
    EXPECT_FALSE(steering);
    // The cheer is delayed, so one frame after the win the trigger must still be unset.
    EXPECT_FALSE(bodyAnimator->GetBool("win"));
    StepSeconds(0.25f);
    EXPECT_TRUE(bodyAnimator->GetBool("win"));
    // Cleared by hand so that the check at the end can only see the second cheer.
    bodyAnimator->ResetTrigger("win");
    // A quarter turn at 200 degrees a second, then the second cheer 0.25 s later.
    StepSeconds(0.5f);
    // The turn takes 90 / 200 = 0.45 s, so it is over by now. The hub is switched off but not
    // destroyed, unlike after a death.
    EXPECT_FALSE(character->IsEnabled());
    EXPECT_FALSE(armsAnimator->IsEnabled());
    EXPECT_GT(std::abs(engine::Quaternion::Dot(humanoidController->GetTransform().Rotation(),
                                               engine::Quaternion::LookRotation({1, 0, 0}))),
              0.9999f);
    StepSeconds(0.25f);
    EXPECT_TRUE(bodyAnimator->GetBool("win"));
}

TEST_F(CharacterStateTest, DeathEndsControlAndTheHubAndLeavesTheBodyToTheRagdoll) {
    Build(false, {0, 0, 50});
    auto& sparks = Create("Sparks").AddComponent<engine::ParticleSystem>();
    character->electricVFX = &sparks;
    StepFrames(1);
    character->InFightPos();
    StepFrames(2);
    // The fighting position has given the hero a rigid body. Without this check the last line of
    // the test would pass even if there had never been one.
    ASSERT_TRUE(character->Owner().GetComponent<engine::RigidBody>());
    engine::Ref<CharacterState> hub = character;
    engine::Ref<HumanoidController> body = humanoidController;
    engine::Ref<CharacterJumping> jump = jumping;
    health->currentHealth = 1;
    // A hit of 5 against 1 hit point kills at once, and the whole chain from the health to the hub
    // runs inside this call.
    health->Hit(5, 150, {});
    EXPECT_FALSE(sparks.IsPlaying());
    EXPECT_FALSE(armsAnimator->IsEnabled());
    StepFrames(1);
    EXPECT_FALSE(hub);
    EXPECT_FALSE(body);
    EXPECT_FALSE(jump);
    // The body's animator has to stop, or it would keep posing the bones that the ragdoll now
    // moves.
    EXPECT_FALSE(bodyAnimator->IsEnabled());
    // Reached through the arms' animator, because the hub that the test would normally ask is
    // gone.
    EXPECT_EQ(armsAnimator->Owner().GetComponent<engine::RigidBody>(), nullptr);
}

}  // namespace
}  // namespace game::testing
