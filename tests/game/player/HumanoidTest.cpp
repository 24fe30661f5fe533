// The humanoid body's controller: the start turn, the delayed cheer and the event
// that switches the arms on.

#include "game/player/CharacterRig.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

using engine::Quaternion;

class HumanoidTest : public CharacterRig {
protected:
    void SetUp() override {
        // Every test starts one frame after the build, with the run not yet begun.
        Build(false);
        StepFrames(1);
    }
};

TEST_F(HumanoidTest, TheTurnAlwaysStartsFromFacingBackAndEndsInOneStartOfTheRun) {
    auto& body = humanoidController->GetTransform();
    body.SetRotation(Quaternion::Euler(0, 45, 0));
    humanoidController->TurnForward();
    StepFrames(1);
    // One frame of 1/60 s in a half-second turn is a fraction of 2/60. The slerp begins at facing
    // back, so the 45 degrees set above must leave no trace.
    const auto expected = Quaternion::Slerp(Quaternion::LookRotation({0, 0, -1}),
                                            Quaternion::LookRotation({0, 0, 1}), 2.0f / 60.0f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(Quaternion::Dot(body.Rotation(), expected)), 0.99999f);
    // Frame 29 of 30: the turn is one frame short of its end, so movement must still be off.
    StepFrames(28);
    EXPECT_FALSE(movement->IsEnabled());
    StepFrames(1);
    EXPECT_TRUE(movement->IsEnabled());
    EXPECT_EQ(humanoidController->t, -1);
    movement->SetEnabled(false);
    StepFrames(10);
    EXPECT_FALSE(movement->IsEnabled());  // StartMoving came once
}

TEST_F(HumanoidTest, TheGetReadyEventSwitchesTheArmsAnimatorOnByName) {
    EXPECT_FALSE(armsAnimator->IsEnabled());
    EXPECT_TRUE(humanoidController->Call("EnbaleCustomAnimator"));
    EXPECT_TRUE(armsAnimator->IsEnabled());
}

TEST_F(HumanoidTest, ACheerIsLostWhenTheBodyGoesWithinAQuarterSecond) {
    humanoidController->Win();
    StepSeconds(0.1f);
    GetWorld().Destroy(*humanoidController);
    // Reaches 0.4 s, well past the 0.25 s at which the cheer was due.
    StepSeconds(0.3f);
    EXPECT_FALSE(bodyAnimator->GetBool("win"));
    EXPECT_FALSE(bodyAnimator->IsEnabled());  // the ragdoll takes over
}

TEST_F(HumanoidTest, EachWinCheersAQuarterSecondLater) {
    humanoidController->Win();
    StepSeconds(0.1f);
    humanoidController->Win();
    StepSeconds(0.15f);
    EXPECT_TRUE(bodyAnimator->GetBool("win"));
    // Clears the first cheer so that the second shows by itself. It is due at 0.1 + 0.25 = 0.35 s:
    // the checks at 0.30 s and 0.36 s lie on either side.
    bodyAnimator->ResetTrigger("win");
    StepSeconds(0.05f);
    EXPECT_FALSE(bodyAnimator->GetBool("win"));
    StepSeconds(0.06f);
    EXPECT_TRUE(bodyAnimator->GetBool("win"));
}

}  // namespace
}  // namespace game::testing
