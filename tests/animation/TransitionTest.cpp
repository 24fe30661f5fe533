/*
 * Checks when an animator leaves a state and how the poses blend while it does. Transitions start
 * from conditions on parameters, from exit times, from any state, or from direct Play and
 * CrossFade calls; the tests set parameters, step frames, then read the current state, its
 * normalized time and a bone's position. The frame that starts a conditional transition enters the
 * target at time 0 with no blend weight yet, so the tests step one frame for the start and count
 * the fade from the next. With kExactFrame, 64 frames make one second.
 */
#include <functional>

#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

class TransitionTest : public AnimationTest {
protected:
    // Parameters of every kind, and a layer "A" -> "B" through the given transition.
    AnimatorController& TwoStates(AnimatorTransition aToB,
                                  std::vector<AnimatorTransition> bOut = {},
                                  AnimationClip* clipA = nullptr, AnimationClip* clipB = nullptr) {
        // C has no transitions, which gives the tests a state where no trigger is used. A and B
        // play no clip unless one is passed in, which is enough for tests that look only at
        // states.
        return MakeController({Parameter("f", Type::Float), Parameter("i", Type::Int),
                               Parameter("b", Type::Bool), Parameter("t", Type::Trigger)},
                              {Layer("Base", {State("A", clipA, {std::move(aToB)}),
                                              State("B", clipB, std::move(bOut)), State("C")})});
    }
};

TEST_F(TransitionTest, EachConditionModeDecidesWhetherTheTransitionStarts) {
    // The set function lets each case call the setter that matches its parameter's type before the
    // single frame is stepped.
    struct Case {
        const char* name;
        AnimatorCondition condition;
        std::function<void(Animator&)> set;
        bool taken;
    };
    // Leaves the parameters at their defaults: b is false and t is not set, so IfNot on b holds
    // from the start.
    const auto nothing = [](Animator&) {};
    // Greater and Less are strict, so the cases with an equal value must not switch. The equality
    // cases on floats use 0.25, which a float holds exactly.
    const Case cases[] = {
        {"float greater, above",
         {"f", Mode::Greater, 0.5f},
         [](Animator& a) { a.SetFloat("f", 0.6f); },
         true},
        {"float greater, equal",
         {"f", Mode::Greater, 0.5f},
         [](Animator& a) { a.SetFloat("f", 0.5f); },
         false},
        {"float less, below",
         {"f", Mode::Less, 0.5f},
         [](Animator& a) { a.SetFloat("f", 0.4f); },
         true},
        {"float less, equal",
         {"f", Mode::Less, 0.5f},
         [](Animator& a) { a.SetFloat("f", 0.5f); },
         false},
        {"float equals",
         {"f", Mode::Equals, 0.25f},
         [](Animator& a) { a.SetFloat("f", 0.25f); },
         true},
        {"float not equals, same",
         {"f", Mode::NotEquals, 0.25f},
         [](Animator& a) { a.SetFloat("f", 0.25f); },
         false},
        {"int greater", {"i", Mode::Greater, 1}, [](Animator& a) { a.SetInteger("i", 2); }, true},
        {"int greater, equal",
         {"i", Mode::Greater, 1},
         [](Animator& a) { a.SetInteger("i", 1); },
         false},
        {"int less", {"i", Mode::Less, 1}, [](Animator& a) { a.SetInteger("i", 0); }, true},
        {"int equals", {"i", Mode::Equals, 2}, [](Animator& a) { a.SetInteger("i", 2); }, true},
        {"int equals, other",
         {"i", Mode::Equals, 2},
         [](Animator& a) { a.SetInteger("i", 3); },
         false},
        {"int not equals",
         {"i", Mode::NotEquals, 2},
         [](Animator& a) { a.SetInteger("i", 3); },
         true},
        {"int not equals, same",
         {"i", Mode::NotEquals, 2},
         [](Animator& a) { a.SetInteger("i", 2); },
         false},
        {"bool if, set", {"b", Mode::If, 0}, [](Animator& a) { a.SetBool("b", true); }, true},
        {"bool if, unset", {"b", Mode::If, 0}, nothing, false},
        {"bool if not, unset", {"b", Mode::IfNot, 0}, nothing, true},
        {"bool if not, set",
         {"b", Mode::IfNot, 0},
         [](Animator& a) { a.SetBool("b", true); },
         false},
        {"trigger, set", {"t", Mode::Trigger, 0}, [](Animator& a) { a.SetTrigger("t"); }, true},
        {"trigger, unset", {"t", Mode::Trigger, 0}, nothing, false},
        {"trigger tested with if",
         {"t", Mode::If, 0},
         [](Animator& a) { a.SetTrigger("t"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an object and an animator of its own, so no state or trigger carries over
        // from the case before.
        Animator& animator = AddAnimator(Create(c.name), TwoStates(To("B", {c.condition})));
        c.set(animator);
        StepFrames(1);
        EXPECT_EQ(animator.IsInState("B"), c.taken);
        EXPECT_EQ(animator.IsInState("A"), !c.taken);
    }
    // A rejected condition would log an error, so this shows that all the pairs of type and mode
    // above are accepted, including a trigger tested with If.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TransitionTest, ATriggerStartsExactlyOneTransitionAndIsConsumed) {
    // B would go straight back to A on the same trigger if it were not consumed.
    Animator& animator = AddAnimator(Create(), TwoStates(To("B", {{"t", Mode::Trigger, 0}}),
                                                         {To("A", {{"t", Mode::Trigger, 0}})}));
    animator.SetTrigger("t");
    StepFrames(5);
    EXPECT_TRUE(animator.IsInState("B"));
    // GetBool reads triggers too; false means that the transition has used this one up.
    EXPECT_FALSE(animator.GetBool("t"));
}

TEST_F(TransitionTest, ATriggerNoTransitionUsesStaysSetUntilOneDoes) {
    Animator& animator = AddAnimator(Create(), TwoStates(To("B", {{"t", Mode::Trigger, 0}})));
    animator.Play("C");
    animator.SetTrigger("t");
    // A trigger does not expire with its frame: after ten frames in C, it is still waiting for a
    // transition that tests it.
    StepFrames(10);
    EXPECT_TRUE(animator.IsInState("C"));
    EXPECT_TRUE(animator.GetBool("t"));

    animator.Play("A");
    // A's transition finds the trigger left over from C and takes it within this one frame.
    StepFrames(1);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FALSE(animator.GetBool("t"));

    animator.SetTrigger("t");
    // Resetting before the next step withdraws the trigger, so A's transition has nothing to act
    // on.
    animator.ResetTrigger("t");
    animator.Play("A");
    StepFrames(1);
    EXPECT_TRUE(animator.IsInState("A"));
}

TEST_F(TransitionTest, ExitTimesWaitForTheirPointOfTheCycle) {
    // State A has no clip and its cycle lasts one second, so exit times in cycles and the expected
    // seconds can be compared directly.
    struct Case {
        const char* name;
        StateLoop loop;
        float exitTime;
        float conditionFrom;   // seconds after which bool "b" is set (0: from the start)
        float expectedSwitch;  // seconds
    };
    // In a looping state the exit point comes round once per cycle: a condition that turns true at
    // 0.75 has missed 0.5 and waits for 1.5. An exit time beyond one cycle, such as 1.25, is
    // counted from the state's start. A state that plays once has no next pass, so after its exit
    // time it leaves as soon as the condition holds.
    const Case cases[] = {
        {"looping, no condition", StateLoop::Loop, 0.5f, 0, 0.5f},
        {"looping, condition late: next cycle", StateLoop::Loop, 0.5f, 0.75f, 1.5f},
        {"looping, exit time past one cycle", StateLoop::Loop, 1.25f, 0, 1.25f},
        {"looping, exit at the cycle's end", StateLoop::Loop, 1.0f, 1.5f, 2.0f},
        {"once, condition late: as soon as it holds", StateLoop::Once, 0.5f, 0.75f, 0.75f},
        {"once, exit at the end", StateLoop::Once, 1.0f, 0, 1.0f},
    };
    AnimationClip& second = MakeClip(1, true, {PositionX("", {{0, 0}, {1, 1}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatorTransition exit = To("B", {{"b", Mode::If, 0}});
        exit.hasExitTime = true;
        exit.exitTime = c.exitTime;
        AnimatorController& controller = TwoStates(exit, {}, &second);
        // Index 0 is state A. Its loop mode is set before the animator receives the controller.
        controller.layers[0].states[0].loop = c.loop;
        Animator& animator = AddAnimator(Create(c.name), controller);
        int frame = 0;
        // The longest case needs 128 frames; the limit of 400 ends the loop if the transition
        // never starts, and the comparison below then fails.
        while (animator.IsInState("A") && frame < 400) {
            ++frame;
            // The bool is set before the step, so it already counts in the frame that reaches
            // conditionFrom. For 0.75 that is frame 48.
            animator.SetBool("b", static_cast<float>(frame) * kExactFrame >= c.conditionFrom);
            StepFrames(1, kExactFrame);
        }
        EXPECT_FLOAT_EQ(static_cast<float>(frame) * kExactFrame, c.expectedSwitch);
        // The world keeps this object, so its animator is switched off to take no part in the
        // steps of later cases.
        animator.SetEnabled(false);
    }
}

TEST_F(TransitionTest, AnyStateTransitionsLeaveEveryStateButRestartTheirTargetOnlyWhenAllowed) {
    AnimationClip& clip = MakeClip(1, true, {PositionX("", {{0, 0}, {1, 1}})});
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "may restart itself" : "may not restart itself");
        AnimatorTransition hit = To("Hit", {{"hit", Mode::Trigger, 0}});
        hit.canTransitionToSelf = toSelf;
        AnimatorLayer layer = Layer("Base", {State("Idle"), State("Run"), State("Hit", &clip)});
        // The transition belongs to the layer, not to a state, so it can be taken from Run
        // although Run lists no transitions itself.
        layer.anyStateTransitions = {hit};
        Animator& animator =
            AddAnimator(Create(), MakeController({Parameter("hit", Type::Trigger)}, {layer}));
        animator.Play("Run");
        animator.SetTrigger("hit");
        StepFrames(1, kExactFrame);
        EXPECT_TRUE(animator.IsInState("Hit"));

        // Hit was entered at time 0 in the frame above. These 16 frames bring it to 0.25, and the
        // one after the second trigger either restarts it at 0 or carries it on to 17/64.
        StepFrames(16, kExactFrame);
        animator.SetTrigger("hit");
        StepFrames(1, kExactFrame);
        // A transition that is not allowed to restart its target does not use up the trigger
        // either, so the trigger is still set.
        EXPECT_EQ(animator.GetBool("hit"), !toSelf);
        // Restarted: one frame into the state; kept: 17 frames in.
        EXPECT_FLOAT_EQ(animator.NormalizedTime(), (toSelf ? 0.0f : 17.0f) * kExactFrame);
        animator.SetEnabled(false);
    }
}

TEST_F(TransitionTest, ACrossFadeBlendsTheTwoStatesLinearlyOverItsDuration) {
    SceneObject& root = Create("root");
    SceneObject& bone = Create("Bone", &root.GetTransform());
    AnimationClip& a = MakeClip(
        1, true,
        {PositionX("Bone", {{0, 0}}), Curve("Bone", "localEulerAngles", {{0, {0, 0, 0}}})});
    AnimationClip& b = MakeClip(
        1, true,
        {PositionX("Bone", {{0, 2}}), Curve("Bone", "localEulerAngles", {{0, {0, 90, 0}}})});
    Animator& animator =
        AddAnimator(root, TwoStates(To("B", {{"t", Mode::Trigger, 0}}, 0.5f), {}, &a, &b));
    animator.SetTrigger("t");
    // This frame only starts the fade: B has weight 0, so the bone still shows A's pose.
    StepFrames(1, kExactFrame);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_FLOAT_EQ(X(bone), 0.0f);

    StepFrames(16, kExactFrame);  // a quarter second: half-way
    // The target counts as the current state from the start of the fade, not from its end.
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_NEAR(X(bone), 1.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(bone.GetTransform().LocalRotation(), Quaternion::Identity()),
                45.0f, 0.05f);

    // The fade has now run 32 frames, its full 0.5 seconds, so B alone sets the pose.
    StepFrames(16, kExactFrame);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_NEAR(X(bone), 2.0f, 1e-5f);
}

TEST_F(TransitionTest, FadingToAStateThatLeavesATargetAloneReturnsItToRest) {
    SceneObject& root = Create("root");
    SceneObject& bone = Create("Bone", &root.GetTransform());
    // Set before the animator exists, so 3 is the rest value the bone must return to, even though
    // A moves it to 1 in between.
    bone.GetTransform().SetLocalPosition({3, 0, 0});
    AnimationClip& a = MakeClip(1, true, {PositionX("Bone", {{0, 1}})});
    Animator& animator =
        AddAnimator(root, TwoStates(To("B", {{"t", Mode::Trigger, 0}}, 0.5f), {}, &a));
    StepFrames(1, kExactFrame);
    EXPECT_FLOAT_EQ(X(bone), 1.0f);
    animator.SetTrigger("t");
    // One frame starts the fade and 16 more make half of it. B has no clip, so the bone blends
    // from 1 towards its rest at 3 and stands at 2.
    StepFrames(17, kExactFrame);
    EXPECT_NEAR(X(bone), 2.0f, 1e-5f);
    // The fade needs 16 more frames; the other four show that the bone stays at rest afterwards.
    StepFrames(20, kExactFrame);
    EXPECT_FLOAT_EQ(X(bone), 3.0f);
}

TEST_F(TransitionTest, AnInterruptedCrossFadeContinuesFromThePoseItHad) {
    SceneObject& root = Create("root");
    SceneObject& bone = Create("Bone", &root.GetTransform());
    AnimationClip& a = MakeClip(1, true, {PositionX("Bone", {{0, 0}})});
    AnimationClip& b = MakeClip(1, true, {PositionX("Bone", {{0, 1}})});
    AnimationClip& c = MakeClip(1, true, {PositionX("Bone", {{0, -1}})});
    AnimatorController& controller = TwoStates(To("B", {{"t", Mode::Trigger, 0}}, 1.0f));
    // Replaces the helper's states but keeps its parameters. Each state now holds the bone at a
    // different x, and B can leave for C while the fade from A is still running.
    controller.layers[0].states = {State("A", &a, {To("B", {{"t", Mode::Trigger, 0}}, 1.0f)}),
                                   State("B", &b, {To("C", {{"b", Mode::If, 0}}, 1.0f)}),
                                   State("C", &c)};
    Animator& animator = AddAnimator(root, controller);
    animator.SetTrigger("t");
    StepFrames(33, kExactFrame);  // half-way from A to B
    EXPECT_NEAR(X(bone), 0.5f, 1e-5f);

    animator.SetBool("b", true);
    // C's fade starts from the blended pose at 0.5. Starting from pure A would show 0, and from
    // pure B 1. The tolerance of 0.02 leaves room for one more frame of the first fade, which
    // moves the bone by 1/64.
    StepFrames(1, kExactFrame);
    EXPECT_TRUE(animator.IsInState("C"));
    EXPECT_NEAR(X(bone), 0.5f, 0.02f);  // no jump back to A or on to B
    // Half of the one-second fade to C has passed, so the bone is midway between the held 0.5 and
    // -1, at -0.25.
    StepFrames(32, kExactFrame);
    EXPECT_NEAR(X(bone), 0.5f * 0.5f + 0.5f * -1.0f, 0.02f);
    StepFrames(40, kExactFrame);
    EXPECT_FLOAT_EQ(X(bone), -1.0f);
}

TEST_F(TransitionTest, PlayAndCrossFadeSwitchStatesFromCode) {
    SceneObject& root = Create("root");
    AnimationClip& a = MakeClip(1, true, {PositionX("", {{0, 0}, {1, 1}})});
    AnimationClip& b = MakeClip(1, true, {PositionX("", {{0, 10}})});
    Animator& animator =
        AddAnimator(root, TwoStates(To("B", {{"t", Mode::Trigger, 0}}), {}, &a, &b));
    // The last argument is the normalized start time: 0.5 plus 16 frames of 1/64 gives 0.75.
    animator.Play("A", 0, 0.5f);
    StepFrames(16, kExactFrame);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.75f);
    EXPECT_FLOAT_EQ(X(root), 0.75f);

    // Unlike a fade started by a condition, this one already advances in the first step, so 16
    // frames are exactly half of its 0.5 seconds.
    animator.CrossFade("B", 0.5f);
    StepFrames(16, kExactFrame);
    EXPECT_TRUE(animator.IsInState("B"));
    // A has wrapped round from 0.75 to the start of its next pass (x = 0) meanwhile.
    EXPECT_NEAR(X(root), 0.5f * 0.0f + 0.5f * 10.0f, 1e-4f);

    // An unknown state name leaves the current state alone, and repeating it adds no second
    // warning.
    animator.Play("Missing");
    animator.Play("Missing");
    EXPECT_EQ(log.Count(LogLevel::Warning, "no state 'Missing'"), 1);
    EXPECT_TRUE(animator.IsInState("B"));
}

TEST_F(TransitionTest, BrokenTransitionsAreDroppedWithAnErrorNamingWhereTheyAre) {
    struct Case {
        AnimatorTransition transition;
        const char* message;
    };
    // In order: a missing target state, a missing parameter, a Float tested with If, a Bool tested
    // with Greater, and a transition with nothing to wait for.
    const Case cases[] = {
        {To("Nowhere", {{"b", Mode::If, 0}}), "unknown state 'Nowhere'"},
        {To("B", {{"ghost", Mode::If, 0}}), "unknown parameter 'ghost'"},
        {To("B", {{"f", Mode::If, 0}}), "'f' with If"},
        {To("B", {{"b", Mode::Greater, 0}}), "'b' with Greater"},
        {To("B"), "neither conditions nor an exit time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared for each case so that the counts below cover this case's controller alone.
        log.Clear();
        Animator& animator = AddAnimator(Create(), TwoStates(c.transition));
        // With b true and f at 1, a transition that was wrongly kept would have its chance to
        // fire, so staying in A shows that it was dropped.
        animator.SetBool("b", true);
        animator.SetFloat("f", 1);
        StepFrames(1);
        EXPECT_TRUE(animator.IsInState("A"));
        EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1);
        // The error must also give the place: the layer, the state and the transition's index in
        // that state's list, counted from 0.
        EXPECT_EQ(log.Count(LogLevel::Error, "layer 'Base', state 'A' transition 0"), 1);
        animator.SetEnabled(false);
    }
}

}  // namespace
}  // namespace engine::testing
