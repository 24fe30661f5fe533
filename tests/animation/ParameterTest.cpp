/*
 * Checks the animator's named parameters: their defaults, the typed getters and setters, and what
 * happens when a name, a type, the controller or the animation system does not fit or is absent.
 * Such misuse is reported through the log and leaves the stored values as they were. Calls and
 * frames are repeated to show that a complaint is logged once, not once per call or frame.
 */
#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

using Type = AnimatorParameterType;

class ParameterTest : public AnimationTest {
protected:
    AnimatorController& Humanoid() {
        AnimatorParameter run = Parameter("run", Type::Int);
        // A default other than zero lets the tests tell a real default from a read that merely
        // falls back to zero.
        run.defaultInt = 3;
        return MakeController({run, Parameter("isJumping", Type::Bool),
                               Parameter("tPose", Type::Trigger), Parameter("win", Type::Trigger)},
                              {Layer("Base", {State("Idle")})});
    }
};

TEST_F(ParameterTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    Animator& animator = AddAnimator(Create("Body"), Humanoid());
    EXPECT_EQ(animator.GetInteger("run"), 3);
    animator.SetInteger("run", 1);
    animator.SetBool("isJumping", true);
    StepFrames(3);
    EXPECT_EQ(animator.GetInteger("run"), 1);
    EXPECT_TRUE(animator.GetBool("isJumping"));
    EXPECT_TRUE(animator.HasParameter("win"));
    EXPECT_FALSE(animator.HasParameter("lose"));
}

TEST_F(ParameterTest, UnknownOrMistypedNamesWarnOncePerNameAndChangeNothing) {
    Animator& animator = AddAnimator(Create("Body"), Humanoid());
    // The unknown name is used twice per frame, by setter and getter, yet gives one warning in ten
    // frames, and it reads as 0. The Int parameter refuses 2.5 instead of converting it, so run is
    // still 3 afterwards.
    for (int frame = 0; frame < 10; ++frame) {
        animator.SetFloat("speed", 1);
        EXPECT_EQ(animator.GetFloat("speed"), 0.0f);
        animator.SetFloat("run", 2.5f);  // an Int parameter
        animator.SetTrigger("isJumping");
        StepFrames(1);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "no parameter 'speed'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'run' is of type Int, not Float"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'isJumping' is of type Bool, not Trigger"), 1);
    EXPECT_EQ(animator.GetInteger("run"), 3);
    EXPECT_FALSE(animator.GetBool("isJumping"));
}

TEST_F(ParameterTest, AnAnimatorWithoutAControllerWarnsOnceAndDoesNothing) {
    auto& animator = Create("Body").AddComponent<Animator>();
    animator.SetTrigger("win");
    // The repeated call and the frames that follow share the first call's warning.
    animator.SetTrigger("win");
    StepFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no controller"), 1);
    EXPECT_EQ(animator.LayerCount(), 0);
    EXPECT_TRUE(animator.CurrentStateName().empty());
}

TEST_F(ParameterTest, SwappingControllersKeepsParametersThatStillFit) {
    Animator& animator = AddAnimator(Create("Body"), Humanoid());
    animator.SetInteger("run", 2);
    animator.SetBool("isJumping", true);
    AnimatorController& other =
        MakeController({Parameter("run", Type::Int), Parameter("isJumping", Type::Float)},
                       {Layer("Base", {State("Idle")})});
    // A value survives the swap when both name and type match, so run stays 2. isJumping changes
    // from Bool to Float, so its true is dropped and it reads 0, not 1.
    animator.SetController(&other);
    EXPECT_EQ(animator.GetInteger("run"), 2);
    EXPECT_EQ(animator.GetFloat("isJumping"), 0.0f);
}

TEST_F(ParameterTest, AWorldWithoutTheAnimationSystemSaysSoOnce) {
    // The reset comes first so that the body is created in a world that has no AnimationSystem.
    ResetWorld();
    SceneObject& body = Create("Body");
    AnimationClip& clip = MakeClip(1, true, {PositionX("", {{0, 1}})});
    Animator& animator =
        AddAnimator(body, MakeController({}, {Layer("Base", {State("Idle", &clip)})}));
    // Enabling the animator a second time must not log the error again.
    animator.SetEnabled(false);
    animator.SetEnabled(true);
    StepFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "no AnimationSystem"), 1);
    EXPECT_FLOAT_EQ(X(body), 0.0f);

    // Adding the module later picks up the animator that was enabled before it.
    GetWorld().AddModule<AnimationSystem>();
    StepFrames(1);
    EXPECT_FLOAT_EQ(X(body), 1.0f);
}

}  // namespace
}  // namespace engine::testing
