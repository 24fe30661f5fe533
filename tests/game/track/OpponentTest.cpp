// Robots and the boss: blade variants, getting ready, dying, the move cycle, jumps,
// victory, and the boss trigger.

#include "game/track/TrackFixture.hpp"

#include "game/player/BossHumanoidController.hpp"
#include "game/player/Level.hpp"
#include "game/track/BatteriesGenerator.hpp"
#include "game/track/Boss.hpp"
#include "game/track/BossJumping.hpp"
#include "game/track/BossTrigger.hpp"
#include "game/track/RobotObstacle.hpp"

#include <gmock/gmock.h>

#include <set>

namespace game::testing {
namespace {

class OpponentTest : public TrackFixture {
protected:
    /// A fighter root with the arms animator, a collider, clamping, a humanoid body with
    /// its controller, and two holders each offering three blade variants.
    engine::SceneObject& Opponent(std::string name, Vector3 at) {
        auto& root = Fighter(std::move(name), at).Owner();
        root.AddComponent<engine::Animator>().SetController(arms.get());
        // Off from the start: the tests expect the body's event to switch it on.
        root.GetComponent<engine::Animator>()->SetEnabled(false);
        root.AddComponent<engine::BoxCollider>().SetCenter({0, 1, 0});
        root.AddComponent<PositionClamping>().SetEnabled(false);
        // The body is the root's first child. The BodyAnimator helper below counts on that order,
        // so nothing may be inserted before it.
        auto& body = root.Child(0);
        body.AddComponent<engine::Animator>().SetController(humanoid.get());
        body.AddComponent<BossHumanoidController>();
        for (const char* arm : {"ArmL", "ArmR"}) {
            auto& holder = Holder(arm, {"BladeA", "BladeB", "BladeC", "GunD"}, -1, &root.GetTransform());
            // The health component lists both holders, and the robot and the boss later copy their
            // own weapon lists from it.
            root.GetComponent<Health>()->weapons.emplace_back(&holder);
        }
        return root;
    }
    RobotObstacle& Robot(Vector3 at) {
        auto& root = Opponent("Robot", at);
        // As a loaded template would: the fields are in place when the robot is created
        // (an inactive object holds creation back until it is activated).
        root.SetActive(false);
        auto& robot = root.AddComponent<RobotObstacle>();
        // Has to be set while the root is inactive: on activation the robot must already find its
        // weapons to choose blades from.
        robot.weapons = root.GetComponent<Health>()->weapons;
        robot.decreaseSpeedAmount = -0.5f;
        robot.decreaseWeaponSizeAmount = -0.25f;
        root.SetActive(true);
        return robot;
    }
    static engine::Animator& BodyAnimator(engine::SceneObject& root) {
        return *root.Child(0).GetComponent<engine::Animator>();
    }
};

// Eight robots with two holders each make sixteen draws. If the three variants are equally likely,
// all sixteen agree about once in fourteen million runs, so asking for two different names is a
// dependable check.
TEST_F(OpponentTest, RobotsChooseTheirBladesIndependentlyAndMakeThemHarmless) {
    std::set<std::string> shown;
    for (int i = 0; i < 8; ++i) {
        // Three units apart, from z 10 to z 31, so that the robots do not stand inside one
        // another.
        auto& robot = Robot({0, 0, 10.0f + 3 * static_cast<float>(i)});
        for (auto& weapon : robot.weapons) {
            int active = 0;
            for (int c = 0; c < weapon->Owner().ChildCount(); ++c) {
                auto& child = weapon->Owner().Child(c);
                // Walks through all variants of a holder, because the choice shows only in which
                // child is active; exactly one may be.
                if (!child.IsActiveSelf()) continue;
                ++active;
                shown.insert(child.Name());
                if (auto* blade = child.GetComponent<LethalWeapon>()) {
                    // Zero damage: the blades of a robot that is only getting ready must not hurt.
                    EXPECT_EQ(blade->damage, 0);
                }
            }
            EXPECT_EQ(active, 1);
        }
    }
    EXPECT_GE(shown.size(), 2u);  // sixteen draws of three variants
}

TEST_F(OpponentTest, EveryBladeVariantUpToTheLastCanBeChosen) {
    std::set<std::string> shown;
    for (int i = 0; i < 12; ++i)
        for (auto& weapon : Robot({0, 0, 10.0f + 3 * static_cast<float>(i)}).weapons)
            for (int c = 0; c < weapon->Owner().ChildCount(); ++c)
                if (weapon->Owner().Child(c).IsActiveSelf()) shown.insert(weapon->Owner().Child(c).Name());
    EXPECT_THAT(shown, ::testing::ElementsAre("BladeA", "BladeB", "BladeC"));
}

TEST_F(OpponentTest, ARobotGetsReadyAfterATenthOfASecondAndSpinsOnItsEvent) {
    auto& robot = Robot({0, 0, 10});
    StepFrames(1);
    // One frame in, the tenth of a second is not over; the 0.12 s that follow carry it past.
    EXPECT_FALSE(BodyAnimator(robot.Owner()).GetBool("tPose"));
    StepSeconds(0.12f);
    EXPECT_TRUE(BodyAnimator(robot.Owner()).GetBool("tPose"));
    // Calls the event by its text name, as an animation would, so the spelling here must match the
    // registered one exactly.
    EXPECT_TRUE(robot.humanoidController->Call("EnbaleCustomAnimator"));
    EXPECT_TRUE(robot.animator->IsEnabled());
    EXPECT_TRUE(robot.animator->GetBool("isSpinningArms"));
    EXPECT_FLOAT_EQ(BodyAnimator(robot.Owner()).GetLayerWeight(2), 1);
}

TEST_F(OpponentTest, AKilledRobotChargesTheCharacterEvenBeforeItSpins) {
    auto& robot = Robot({0, 0, 10});
    // Start values that make the charges easy to read: 2 - 0.5 = 1.5 for the speed and 1.5 - 0.25
    // = 1.25 for the weapon size.
    character->spinningSpeed = 2;
    // A single frame, so the robot dies before its tenth of a second is over and has not begun to
    // spin.
    StepFrames(1);
    armHolders[0]->SetSize(1.5f);
    engine::Ref<RobotObstacle> alive = &robot;
    engine::Ref<engine::Collider> collider = robot.Owner().GetComponent<engine::Collider>();
    // Far more damage than the robot has health. The charge is checked right after it, with no
    // frame between, so it must be made within the hit itself.
    robot.Owner().GetComponent<Health>()->Hit(1000, 150, {});
    EXPECT_FLOAT_EQ(character->spinningSpeed, 1.5f);
    EXPECT_FLOAT_EQ(armHolders[0]->currentSize, 1.25f);
    // The robot and its collider need to be gone only by the next frame.
    StepFrames(1);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(collider);
}

TEST_F(OpponentTest, ARobotKilledTwiceInOneFrameChargesTheCharacterOnce) {
    auto& robot = Robot({0, 0, 10});
    character->spinningSpeed = 2;
    StepFrames(1);
    armHolders[0]->SetSize(1.5f);
    auto& root = robot.Owner();
    auto& robotHealth = *root.GetComponent<Health>();
    robotHealth.Hit(100, 150, {});
    robotHealth.Hit(100, 150, {});
    root.BroadcastMessage("Die");  // and a stray death message on top
    EXPECT_FLOAT_EQ(character->spinningSpeed, 1.5f);
    EXPECT_FLOAT_EQ(armHolders[0]->currentSize, 1.25f);
}

TEST_F(OpponentTest, BothBladesEnteringARobotInOneStepKillItOnce) {
    auto& robot = Robot({0, 0, 10});
    engine::Ref<Health> robotHealth = robot.Owner().GetComponent<Health>();
    robotHealth->maxHealth = 10;
    character->spinningSpeed = 2;
    std::vector<Weapon*> blades;
    for (float x : {20.0f, 25.0f}) {
        blades.push_back(&Holder("Loose", {"BladeA"}, 0));  // each deals 10
        blades.back()->GetTransform().SetPosition({x, 1, 30});
    }
    StepFrames(2, 0.02f);
    blades[0]->GetTransform().SetPosition({0, 1, 10});
    blades[1]->GetTransform().SetPosition({0.2f, 1, 10});
    StepFrames(2, 0.02f);
    EXPECT_FALSE(robotHealth);
    EXPECT_FLOAT_EQ(character->spinningSpeed, 1.5f);
}

TEST_F(OpponentTest, ARobotOutlivingTheCharacterChargesNobodyAndIgnoresWinAfterDeath) {
    auto& robot = Robot({0, 0, 10});
    StepFrames(1);
    GetWorld().Destroy(*character);
    // Lets the destruction take effect, so that the robot dies with no character in the world.
    StepFrames(1);
    auto& robotHealth = *robot.Owner().GetComponent<Health>();
    robotHealth.Hit(1000, 150, {});  // no character left to charge: nothing breaks
    // Comes in the same frame as the deadly hit, while the robot component can still be called; a
    // dead robot must not start to celebrate.
    robot.Win();
    EXPECT_FALSE(robot.isVictory);
}

class BossTest : public OpponentTest {
protected:
    void SetUp() override {
        OpponentTest::SetUp();
        auto& root = Opponent("Boss", {0, 0, 60});
        // Health and jumping both start switched off; FacePlayer has to enable them, and the tests
        // check that it does.
        root.GetComponent<Health>()->SetEnabled(false);
        jumping = &root.AddComponent<BossJumping>();
        jumping->SetEnabled(false);
        jumping->jumpForce = 6;
        // Equal bounds again remove the chance: the jump is due one second after jumping is
        // switched on, and below, moves and pauses last half a second each.
        jumping->jumpMinDelay = jumping->jumpMaxDelay = 1;
        boss = &root.AddComponent<Boss>();
        boss->weapons = root.GetComponent<Health>()->weapons;
        boss->moveSpeed = 2;
        boss->minDuration = boss->maxDuration = 0.5f;
        boss->minDelay = boss->maxDelay = 0.5f;
        StepFrames(1);
    }
    Boss* boss = nullptr;
    BossJumping* jumping = nullptr;
};

TEST_F(BossTest, FacePlayerOpensTheStageAndSpinStartsTheMoveAndPauseCycle) {
    // Before the stage opens, the opponent must not hold the boss to one side.
    EXPECT_FALSE(boss->positionClamping->enableOpponentZClamp);
    boss->FacePlayer();
    EXPECT_TRUE(BodyAnimator(boss->Owner()).GetBool("tPose"));
    EXPECT_TRUE(boss->health->IsEnabled());
    EXPECT_TRUE(boss->health->healthBar->IsActiveSelf());
    EXPECT_TRUE(jumping->IsEnabled());
    EXPECT_TRUE(boss->positionClamping->IsEnabled());
    boss->positionClamping->SetEnabled(false);  // the arena ends are not under test here
    // A jump in the middle of the cycle would disturb the measured positions.
    jumping->SetEnabled(false);
    boss->Spin();
    const int run = BodyAnimator(boss->Owner()).GetInteger("run");
    // The direction is drawn at random, so the test accepts either and uses the sign for the
    // distance: speed 2 for 0.5 s is one unit along z.
    EXPECT_TRUE(run == 1 || run == -1);
    const float z = boss->GetTransform().Position().z;
    StepSeconds(0.5f);
    EXPECT_NEAR(boss->GetTransform().Position().z - z, 1.0f * static_cast<float>(run), 0.05f);
    // 0.75 s, the middle of the pause from 0.5 to 1.0 s. The position is compared again at 0.95 s,
    // and at 1.05 s the next move must have begun.
    StepSeconds(0.25f);  // pausing
    EXPECT_EQ(BodyAnimator(boss->Owner()).GetInteger("run"), 0);
    const float paused = boss->GetTransform().Position().z;
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(boss->GetTransform().Position().z, paused);
    StepSeconds(0.1f);
    EXPECT_GT(boss->currentDuration, 0);  // moving again
}

TEST_F(BossTest, JumpsOnScheduleLandsAndAWinDuringAJumpEndsJumpingAtTheLanding) {
    // Something to land on: without a floor the boss would fall for ever and the jump would never
    // end.
    Create("ArenaFloor").AddComponent<engine::BoxCollider>().SetSize({40, 0.01f, 200});
    boss->FacePlayer();
    boss->positionClamping->SetEnabled(false);
    // Just before the jump due at one second; the next step goes just past it.
    StepSeconds(0.95f);
    EXPECT_FALSE(jumping->isJumping);
    StepSeconds(0.1f);
    EXPECT_TRUE(jumping->isJumping);
    EXPECT_TRUE(BodyAnimator(boss->Owner()).GetBool("isJumping"));
    engine::Ref<BossJumping> jumper = jumping;
    // In the air a win only marks the jumper as stopped. Removing the physics body at once would
    // leave the boss hanging, so the removal waits for the landing.
    boss->Win();
    EXPECT_TRUE(jumping->isStopped);
    StepFrames(2);
    EXPECT_TRUE(jumper);  // still in the air
    StepSeconds(3);
    EXPECT_FALSE(jumper);
    // The physics body goes together with the jumper.
    EXPECT_EQ(boss->Owner().GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_GE(boss->GetTransform().Position().y, 0);
    EXPECT_FALSE(boss->IsEnabled());  // the victory turn has ended
}

TEST_F(BossTest, AfterALandingTheNextJumpComesOnItsOwnSchedule) {
    Create("ArenaFloor").AddComponent<engine::BoxCollider>().SetSize({40, 0.01f, 200});
    boss->FacePlayer();
    boss->positionClamping->SetEnabled(false);
    int takeOffs = 0;
    bool wasJumping = false;
    for (int frame = 0; frame < 300; ++frame) {  // 5 s: two 1 s waits and two flights of about 1.2 s
        StepFrames(1);
        if (jumping->isJumping && !wasJumping) ++takeOffs;
        wasJumping = jumping->isJumping;
    }
    EXPECT_GE(takeOffs, 2);
}

TEST_F(BossTest, TheTriggerStartsTheStageOnceAndStopsProjectiles) {
    auto& arena = Create("Arena");
    auto& generatorObject = Create("Generator", &arena.GetTransform());
    auto& generator = generatorObject.AddComponent<BatteriesGenerator>();
    Put("templates/Cell.template.json", R"({"kind": "template", "root": {"name": "Cell"}})");
    generator.batteryPrefab = &Template("templates/Cell");
    // Both ends are the arena's own transform, so the generator has no marker children and its
    // child count stays simple.
    generator.leftMost = generator.rightMost = &arena.GetTransform();
    generator.minDelay = generator.maxDelay = 0.5f;
    auto& runner = arena.AddComponent<Level>();
    runner.player = character;
    runner.boss = boss;
    auto& triggerObject = TriggerAt("BossTrigger", {0, 0, 40});
    // Placed under the generator, next to where the batteries will appear; the count at the end of
    // the test depends on this.
    triggerObject.GetTransform().SetParent(&generatorObject.GetTransform());
    auto& trigger = triggerObject.AddComponent<BossTrigger>();
    trigger.boss = boss;
    auto& ball = MakeToucher(Toucher::Projectile);
    engine::Ref<engine::SceneObject> flying = &ball;
    Touch(ball, triggerObject);
    EXPECT_FALSE(flying);
    // A ball is destroyed but must not open the stage, or a shot from afar could start the fight
    // before the character arrives.
    EXPECT_FALSE(trigger.triggered);
    engine::Ref<engine::SceneObject> gone = &triggerObject;
    // The real start: one contact sends the character walking, wakes the boss and removes the
    // trigger, which therefore cannot fire twice.
    Touch(character->Owner(), triggerObject);
    EXPECT_TRUE(movement->isMovingToFightPos);
    EXPECT_TRUE(boss->health->IsEnabled());
    EXPECT_FALSE(gone);
    // Past the first drop at 0.5 s and before the second at 1.0 s, so exactly one battery is
    // expected.
    StepSeconds(0.6f);
    EXPECT_EQ(generatorObject.ChildCount(), 1);  // the trigger has gone; one battery came
}

}  // namespace
}  // namespace game::testing
