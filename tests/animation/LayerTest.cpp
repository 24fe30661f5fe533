#include <limits>

#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

using Type = AnimatorParameterType;

// A two-bone rig: Hips and its child Spine.
class LayerTest : public AnimationTest {
protected:
    SceneObject& root = Create("Fighter");
    SceneObject& hips = Create("Hips", &root.GetTransform());
    SceneObject& spine = Create("Spine", &hips.GetTransform());

    float SpineYaw() { return spine.GetTransform().LocalEulerAngles().y; }
};

TEST_F(LayerTest, ALayerOverridesTheOnesBeforeItByItsWeightWithinItsMask) {
    AnimationClip& run = MakeClip(
        1, true,
        {PositionX("Hips", {{0, 1}}), Curve("Hips/Spine", "localEulerAngles", {{0, {0, 0, 0}}})});
    // The facing layer also tries to move the hips; its mask keeps it to the spine.
    AnimationClip& face = MakeClip(
        1, true,
        {PositionX("Hips", {{0, 5}}), Curve("Hips/Spine", "localEulerAngles", {{0, {0, 80, 0}}})});
    AnimatorLayer facing = Layer("Facing", {State("Face", &face)});
    // Without the mask, the facing layer at full weight would pull the hips to 5; they must stay
    // at 1 for each weight below.
    facing.mask = {"Hips/Spine"};
    Animator& animator =
        AddAnimator(root, MakeController({}, {Layer("Base", {State("Run", &run)}), facing}));

    struct Case {
        float weight;
        float yaw;
    };
    // The yaw blends from the run clip's 0 to the facing clip's 80, so a weight of 0.5 gives 40.
    for (const Case c : {Case{0, 0}, Case{0.5f, 40}, Case{1, 80}}) {
        SCOPED_TRACE(c.weight);
        animator.SetLayerWeight(1, c.weight);
        StepFrames(1);
        EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), c.weight);
        EXPECT_NEAR(SpineYaw(), c.yaw, 0.05f);
        EXPECT_FLOAT_EQ(X(hips), 1.0f);
    }
    EXPECT_EQ(animator.FindLayer("Facing"), 1);
    EXPECT_EQ(animator.LayerCount(), 2);
}

TEST_F(LayerTest, LayerWeightsStartAtTheControllersValueAndAreClamped) {
    AnimationClip& face =
        MakeClip(1, true, {Curve("Hips/Spine", "localEulerAngles", {{0, {0, 60, 0}}})});
    Animator& animator =
        AddAnimator(root, MakeController({}, {Layer("Base", {State("Idle")}),
                                              Layer("Facing", {State("Face", &face)}, 0.5f)}));
    // Facing starts at weight 0.5 and Idle has no clip, so the spine turns halfway from its rest
    // yaw of 0 to 60.
    StepFrames(1);
    EXPECT_NEAR(SpineYaw(), 30.0f, 0.05f);
    animator.SetLayerWeight(1, 7);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.0f);
    animator.SetLayerWeight(5, 1);
    animator.SetLayerWeight(5, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no layer 5"), 1);
}

TEST_F(LayerTest, ASpeedParameterScalesTheStatesCycle) {
    AnimationClip& spin =
        MakeClip(1, true, {PositionX("Hips", {{0, 0}, {1, 1}})}, {Event(0.5f, "Impact")});
    AnimatorState spinning = State("Spin", &spin);
    spinning.speedParameter = "spinningSpeed";
    AnimatorParameter speed = Parameter("spinningSpeed", Type::Float);
    speed.defaultFloat = 1;
    Animator& animator = AddAnimator(root, MakeController({speed}, {Layer("Arms", {spinning})}));
    auto& recorder = root.AddComponent<EventRecorder>();

    StepFrames(16, kExactFrame);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);
    animator.SetFloat("spinningSpeed", 2);
    // At speed 2 these 16 frames cover half a cycle, from 0.25 to 0.75. Time already played is not
    // rescaled.
    StepFrames(16, kExactFrame);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.75f);
    EXPECT_FLOAT_EQ(X(hips), 0.75f);

    // The step above passed the event at 0.5, so that call is cleared before counting. The next
    // two come at 1.5 and 2.5, as normalized time runs on without wrapping.
    recorder.calls.clear();
    StepFrames(64, kExactFrame);  // one second at double speed: two cycles
    EXPECT_EQ(recorder.calls.size(), 2u);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.75f);
}

TEST_F(LayerTest, TheAnimatorSpeedScalesEveryLayerAndZeroHoldsThePose) {
    AnimationClip& clip = MakeClip(1, true, {PositionX("Hips", {{0, 0}, {1, 1}})});
    Animator& animator =
        AddAnimator(root, MakeController({}, {Layer("Base", {State("Run", &clip)})}));
    animator.speed = 0.5f;
    StepFrames(32, kExactFrame);
    EXPECT_FLOAT_EQ(X(hips), 0.25f);
    animator.speed = 0;
    StepFrames(32, kExactFrame);
    EXPECT_FLOAT_EQ(X(hips), 0.25f);
    animator.speed = -3;  // time never runs backwards
    // Eight frames at -3 would go back by 0.375 if the sign counted; a negative speed holds the
    // time as 0 does.
    StepFrames(8, kExactFrame);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);
}

// A speed that is not a finite number holds a looping state where it is. An infinite state
// time has no place in the cycle: sampling it read one key past the end of the curve.
TEST_F(LayerTest, ASpeedThatIsNotAFiniteNumberHoldsTheState) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float parameter;
        float animatorSpeed;
    };
    for (const Case& c :
         {Case{"infinite parameter", kInf, 1}, Case{"NaN parameter", kNaN, 1},
          Case{"infinite animator speed", 1, kInf}, Case{"NaN animator speed", 1, kNaN}}) {
        SCOPED_TRACE(c.what);
        SceneObject& rig = Create(c.what);  // the rigs of earlier cases play on beside it
        SceneObject& bone = Create("Hips", &rig.GetTransform());
        AnimationClip& spin = MakeClip(1, true, {PositionX("Hips", {{0, 0}, {0.5f, 2}, {1, 1}})});
        AnimatorState spinning = State("Spin", &spin);
        spinning.speedParameter = "spinningSpeed";
        AnimatorParameter speed = Parameter("spinningSpeed", Type::Float);
        speed.defaultFloat = 1;
        Animator& animator = AddAnimator(rig, MakeController({speed}, {Layer("Arms", {spinning})}));
        StepFrames(16, kExactFrame);
        const float held = animator.NormalizedTime();
        const float x = bone.GetTransform().LocalPosition().x;

        animator.SetFloat("spinningSpeed", c.parameter);
        animator.speed = c.animatorSpeed;
        StepFrames(4, kExactFrame);
        EXPECT_EQ(animator.NormalizedTime(), held);
        EXPECT_EQ(bone.GetTransform().LocalPosition().x, x);

        animator.SetFloat("spinningSpeed", 1);
        animator.speed = 1;
        StepFrames(16, kExactFrame);
        EXPECT_FLOAT_EQ(animator.NormalizedTime(), held + 0.25f);
    }
}

}  // namespace
}  // namespace engine::testing
