// Steering by drags of the marker, the walk to the fighting position, clamping in the
// arena, flick jumps and the canvas's wait for the start tap.

#include "game/player/CharacterRig.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

// The marker is driven by hand (as if the view had put it under the finger); the
// pointer's press state comes from a script.
class SteeringTest : public CharacterRig {
protected:
    void SetUp() override {
        Build(false, {0, 0, 0});
        marker = &Create("HandMarker").GetTransform();
        StepFrames(1);
        movement->pointer = marker;
        movement->SetEnabled(true);
    }
    // Presses at the next frame, then moves the marker by the given x steps, one a frame.
    void Drag(const std::vector<float>& steps, bool release = true) {
        const uint64_t start = Frame() + 1;
        engine::ScriptedInput script;
        script.Press(start, {100, 100});
        if (release) script.Release(start + steps.size() + 1, {100, 100});
        Script(script);
        StepFrames(1);
        for (float step : steps) {
            marker->SetLocalPosition(marker->LocalPosition() + Vector3{step, 0, 0});
            StepFrames(1);
        }
        if (release) StepFrames(1);
    }
    engine::Transform* marker = nullptr;
};

TEST_F(SteeringTest, ThePressFrameOnlyRecordsAndTheRunNeverLeavesTheTrack) {
    movement->speed = 0;
    marker->SetLocalPosition({5, 0, 0});
    Drag({});
    EXPECT_FLOAT_EQ(Position().x, 0);  // a press alone moves nothing
    Drag(std::vector<float>(60, 0.5f));
    EXPECT_FLOAT_EQ(Position().x, 3);  // held at the bound
    Drag(std::vector<float>(90, -0.5f));
    EXPECT_FLOAT_EQ(Position().x, -3);
}

TEST_F(SteeringTest, SmallStepsInsideTheDeadZoneMoveNothing) {
    movement->speed = 0;
    Drag(std::vector<float>(30, 0.001f));
    EXPECT_FLOAT_EQ(Position().x, 0);
}

TEST_F(SteeringTest, TheSmoothingCarriesOverFromOneDragToTheNext) {
    movement->speed = 0;
    Drag(std::vector<float>(10, 0.3f));
    const float after = Position().x;
    EXPECT_GT(movement->delta, 0.05f);
    Drag({0, 0});  // a still finger: the old step fades out instead of stopping dead
    EXPECT_GT(Position().x, after);
}

TEST_F(SteeringTest, InTheFightDragsMoveAlongTheTrackAndSetTheRunDirection) {
    movement->isFighting = true;
    movement->minDelta = 0;
    const float z = Position().z;
    Drag(std::vector<float>(10, 0.2f), false);
    EXPECT_GT(Position().z, z);
    EXPECT_FLOAT_EQ(Position().x, 0);
    EXPECT_EQ(bodyAnimator->GetInteger("run"), 1);
    // A finger held still with no dead zone keeps running forwards (the sign of 0 is +).
    movement->delta = 0;
    movement->v = 0;
    StepFrames(3);
    EXPECT_EQ(bodyAnimator->GetInteger("run"), 1);
    Drag(std::vector<float>(20, -0.3f), true);
    EXPECT_EQ(bodyAnimator->GetInteger("run"), 0);  // released
}

TEST_F(SteeringTest, AWalkThatStartsAtTheMiddleEndsAtOnce) {
    character->GetTransform().SetPosition({0.005f, 0, 10});
    movement->isMovingToFightPos = true;
    StepFrames(1);
    EXPECT_FALSE(movement->isMovingToFightPos);
    EXPECT_TRUE(movement->isFighting);
    EXPECT_FLOAT_EQ(Position().x, 0);
    EXPECT_TRUE(clamping->IsEnabled());
}

struct ClampCase {
    const char* name;
    float z, y;       // the fighter
    bool opponentBlocks;
    float clampedZ;   // opponent at z 60, arena 45..75, gap 2, jump-over height 1.5
};

class Clamping : public CharacterRig, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(Clamping, KeepsTheFighterInTheArenaAndOnItsSide) {
    const auto& c = GetParam();
    Build(false, {0, c.y, c.z});
    movement->SetEnabled(false);
    clamping->enableOpponentZClamp = c.opponentBlocks;
    clamping->SetEnabled(true);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Position().z, c.clampedZ);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Clamping,
    ::testing::Values(ClampCase{"FreeInTheArena", 50, 0, true, 50},
                      ClampCase{"HeldOffTheOpponentFromBelow", 59, 0, true, 58},
                      ClampCase{"HeldOffTheOpponentFromAbove", 61, 0, true, 62},
                      ClampCase{"LevelWithItGoesToTheHigherSide", 60, 0, true, 62},
                      ClampCase{"HighEnoughPasses", 59, 1.5f, true, 59},
                      ClampCase{"NotQuiteHighEnough", 59, 1.4f, true, 58},
                      ClampCase{"StoppedAtTheArenaStart", 30, 0, true, 45},
                      ClampCase{"StoppedAtTheArenaEnd", 90, 0, true, 75},
                      ClampCase{"NoOpponentClampOnlyTheEnds", 59.5f, 0, false, 59.5f}),
    CaseName());

TEST_F(SteeringTest, TheClampedBodyTurnsToFaceTheOpponent) {
    character->GetTransform().SetPosition({0, 0, 70});
    clamping->SetEnabled(true);
    movement->SetEnabled(false);
    StepSeconds(0.5f);
    EXPECT_LT(humanoidController->GetTransform().Forward().z, -0.999f);  // the boss is at lower z
}

class JumpingTest : public SteeringTest {
protected:
    void SetUp() override {
        SteeringTest::SetUp();
        Create("Floor").AddComponent<engine::BoxCollider>().SetSize({40, 0.01f, 200});
        movement->isFighting = true;
        jumping->SetEnabled(true);
        StepFrames(1);
    }
    void Flick(const std::vector<float>& rises) {
        const uint64_t start = Frame() + 1;
        engine::ScriptedInput script;
        script.Press(start, {100, 100}).Release(start + rises.size() + 1, {100, 100});
        Script(script);
        StepFrames(1);
        for (float rise : rises) {
            marker->SetLocalPosition(marker->LocalPosition() + Vector3{0, rise, 0});
            StepFrames(1);
        }
        StepFrames(1);
    }
};

TEST_F(JumpingTest, AQuickFlickLaunchesAndTheLandingIsReported) {
    ASSERT_TRUE(jumping->rgbody);
    Flick({0.4f});

    EXPECT_TRUE(jumping->isJumping);
    EXPECT_TRUE(bodyAnimator->GetBool("isJumping"));
    EXPECT_GT(Position().y, 0.1f);
    StepSeconds(2.5f);
    EXPECT_FALSE(jumping->isJumping);
    EXPECT_FALSE(bodyAnimator->GetBool("isJumping"));
    EXPECT_GE(Position().y, 0);
}

TEST_F(JumpingTest, ASlowRiseOrAFlickInTheAirDoesNotJump) {
    Flick(std::vector<float>(10, 0.1f));
    EXPECT_FALSE(jumping->isJumping);
    Flick({0.4f});
    EXPECT_TRUE(jumping->isJumping);
    const float vy = jumping->rgbody->Velocity().y;
    Flick({0.5f});
    EXPECT_LT(jumping->rgbody->Velocity().y, vy);  // no second launch while airborne
}

TEST_F(JumpingTest, AJumpThatNeverRisesLandsOnTheFirstFrameAfterATenthOfASecond) {
    // No floor to rest on: without a push up the body falls and is put back at y = 0
    // every frame, so it never rises.
    GetWorld().DestroyImmediate(*GetWorld().FindObject("Floor"));
    jumping->jumpForce = 0;
    Flick({0.4f});  // the take-off was one frame ago
    ASSERT_TRUE(jumping->isJumping);
    StepFrames(4);  // 0.083 s after the take-off
    EXPECT_TRUE(jumping->isJumping);
    StepFrames(3);  // 0.133 s
    EXPECT_FALSE(jumping->isJumping);
}

TEST_F(JumpingTest, AStoppedJumperRemovesItsBodyAndItselfAtTheNextLanding) {
    engine::Ref<CharacterJumping> jumper = jumping;
    engine::Ref<engine::RigidBody> body = jumping->rgbody;
    jumping->isStopped = true;
    StepFrames(5);
    EXPECT_TRUE(jumper);  // grounded: nothing happens until a jump lands
    Flick({0.4f});
    StepSeconds(2.5f);
    EXPECT_FALSE(jumper);
    EXPECT_FALSE(body);
}

class CanvasTest : public CharacterRig {};

TEST_F(CanvasTest, AfterTheWeaponsOnlyANewPressAfterOneSecondStartsTheRun) {
    Build(true);
    engine::ScriptedInput script;
    script.Press(50, {270, 480}).Release(80, {270, 480}).Tap(90, {270, 480});
    Script(script);
    StepFrames(1);
    EXPECT_TRUE(canvas->menu->IsActiveSelf());
    character->ReadyToMove();
    EXPECT_TRUE(canvas->animator->GetBool("hide"));
    StepFrames(59);
    EXPECT_FALSE(canvas->actionText->IsActiveSelf()) << "the held finger could not start the run yet";
    StepFrames(29);  // frame 89: the finger held from frame 50 lifted at 80
    EXPECT_TRUE(canvas->actionText->IsActiveSelf());
    StepFrames(1);
    EXPECT_FALSE(canvas->actionText->IsActiveSelf());
    EXPECT_GE(humanoidController->t, 0);
}

}  // namespace
}  // namespace game::testing
