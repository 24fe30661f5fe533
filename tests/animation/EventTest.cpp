/*
 * Checks when animation events fire and which component operations they call. A recorder on the
 * animator's object notes a call together with the frame number, as in "mid@32", so tests can
 * compare the order and the frame of calls. An event fires when a state's time reaches or passes
 * it, so the tests vary frame length, speed, enabling, activity and transitions and then read the
 * list. The last test has handlers remove or disable animators while events are being delivered.
 */
#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Type = AnimatorParameterType;

class EventTest : public AnimationTest {
protected:
    SceneObject& root = Create("Fighter");
    // Has to follow root, to which it is attached, because members are initialised in order of
    // declaration.
    EventRecorder& recorder = root.AddComponent<EventRecorder>();

    Animator& PlayClip(AnimationClip& clip) {
        return AddAnimator(root, MakeController({}, {Layer("Base", {State("Play", &clip)})}));
    }
};

TEST_F(EventTest, EventsFireOncePerPassAtTheStartMiddleAndEndWhateverTheFrameLength) {
    struct Case {
        const char* name;
        bool loop;
        float delta;
        int frames;
        float animatorSpeed;
        std::vector<std::string> expected;
    };
    // Steps of 0.25 s reach 1 s in frame 4, where the end of one pass fires before the start of
    // the next. At speed 10 a single such frame covers 2.5 s: two whole passes, then start and
    // mid. Steps of 0.3 s stand at 0.9 after three frames and at 1.2 after four, so the loop point
    // falls within frame 4. Without looping there is one pass, even at speed 40, where the frame
    // covers 10 s.
    const std::vector<Case> cases = {
        {"small steps, two passes",
         true,
         kExactFrame,
         128,
         1,
         {"start@1", "mid@32", "end@64", "start@64", "mid@96", "end@128", "start@128"}},
        {"quarter-second steps",
         true,
         0.25f,
         8,
         1,
         {"start@1", "mid@2", "end@4", "start@4", "mid@6", "end@8", "start@8"}},
        {"one step over two and a half passes",
         true,
         0.25f,
         1,
         10,
         {"start@1", "mid@1", "end@1", "start@1", "mid@1", "end@1", "start@1", "mid@1"}},
        {"steps straddling the loop point",
         true,
         0.3f,
         4,
         1,
         {"start@1", "mid@2", "end@4", "start@4"}},
        {"a clip that plays once, held long after",
         false,
         0.25f,
         12,
         1,
         {"start@1", "mid@2", "end@4"}},
        {"once, in one huge step", false, 0.25f, 1, 40, {"start@1", "mid@1", "end@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case lets the frame numbers start again at 1; the animation system has
        // to be added to it again.
        ResetWorld();
        GetWorld().AddModule<AnimationSystem>();
        SceneObject& fighter = Create("Fighter");
        auto& events = fighter.AddComponent<EventRecorder>();
        // Listed from last to first, so the expected order shows that events fire by time and not
        // by their place in the clip.
        AnimationClip& clip = MakeClip(
            1, c.loop, {}, {NoteEvent(1, "end"), NoteEvent(0.5f, "mid"), NoteEvent(0, "start")});
        Animator& animator =
            AddAnimator(fighter, MakeController({}, {Layer("Base", {State("Play", &clip)})}));
        animator.speed = c.animatorSpeed;
        StepFrames(c.frames, c.delta);
        EXPECT_THAT(events.calls, ElementsAreArray(c.expected));
    }
}

TEST_F(EventTest, EventsCallNamedOperationsWithTheirArguments) {
    // Fire gets the int 1 and is noted as "Fire1"; the other two events pass no argument.
    // Operations are matched by their exact spelling, so the strings here must equal the
    // recorder's names letter for letter.
    AnimationEvent fire = Event(0.25f, "Fire");
    fire.argument = EventArgumentKind::Int;
    fire.intValue = 1;
    AnimationClip& clip =
        MakeClip(1, true, {}, {fire, Event(0.5f, "Impact"), Event(0.75f, "EnbaleCustomAnimator")});
    PlayClip(clip);
    StepFrames(4, 0.25f);
    EXPECT_THAT(recorder.calls, ElementsAre("Fire1@1", "Impact@2", "EnbaleCustomAnimator@3"));
}

TEST_F(EventTest, AnEventNobodyAnswersIsAnErrorOncePerName) {
    AnimationEvent fire = Event(0.5f, "Fire");  // Fire takes an int; this gives nothing
    AnimationClip& clip = MakeClip(1, true, {}, {Event(0.25f, "Missing"), fire});
    PlayClip(clip);
    // 12 steps of 0.25 s play the clip three times, yet each problem is logged once. An operation
    // that exists but takes another argument is not called, and gets a message of its own.
    StepFrames(12, 0.25f);
    EXPECT_EQ(log.Count(LogLevel::Error, "'Missing' of clip"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "has no receiver"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "the operation takes an int, the event gives no argument"),
              1);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(EventTest, ADisabledAnimatorFiresNothingHoldsItsPoseAndKeepsItsParameters) {
    SceneObject& arm = Create("Arm", &root.GetTransform());
    AnimationClip& clip =
        MakeClip(1, true, {PositionX("Arm", {{0, 0}, {1, 1}})}, {Event(0.5f, "Impact")});
    AnimatorState spin = State("Spin", &clip);
    // The parameter scales the state's speed: at 1 a frame of 0.25 s moves the clip by 0.25, at 2
    // by 0.5.
    spin.speedParameter = "spinningSpeed";
    Animator& animator = AddAnimator(root, MakeController({Parameter("spinningSpeed", Type::Float),
                                                           Parameter("hit", Type::Trigger)},
                                                          {Layer("Arms", {spin})}));
    animator.SetFloat("spinningSpeed", 1);
    StepFrames(1, 0.25f);
    animator.SetEnabled(false);
    // A disabled animator still accepts parameter values. No transition tests "hit", so nothing
    // uses it up before it is read below.
    animator.SetFloat("spinningSpeed", 2);
    animator.SetTrigger("hit");
    StepFrames(8, 0.25f);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FLOAT_EQ(X(arm), 0.25f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);

    animator.SetEnabled(true);
    EXPECT_FLOAT_EQ(animator.GetFloat("spinningSpeed"), 2.0f);
    EXPECT_TRUE(animator.GetBool("hit"));
    StepFrames(1, 0.25f);  // 0.25 -> 0.75 at double speed
    // Frame 10 is one frame enabled, eight disabled and one enabled: the frame count runs on while
    // the animator stands still.
    EXPECT_THAT(recorder.calls, ElementsAre("Impact@10"));
    EXPECT_FLOAT_EQ(X(arm), 0.75f);
}

TEST_F(EventTest, AnimatorsOnInactiveObjectsDoNotRun) {
    AnimationClip& clip = MakeClip(1, true, {}, {Event(0.5f, "Impact")});
    PlayClip(clip);
    root.SetActive(false);
    StepFrames(8, 0.25f);
    root.SetActive(true);
    EXPECT_TRUE(recorder.calls.empty());
    // Two active frames bring the clip to the event at 0.5 s, in frame 8 + 2 = 10.
    StepFrames(2, 0.25f);
    EXPECT_THAT(recorder.calls, ElementsAre("Impact@10"));
}

TEST_F(EventTest, BothStatesFireTheirEventsDuringACrossFade) {
    AnimationClip& leaving = MakeClip(1, true, {}, {NoteEvent(0.75f, "leaving")});
    AnimationClip& entering = MakeClip(1, true, {}, {NoteEvent(0.25f, "entering")});
    AnimatorLayer layer = Layer(
        "Base", {State("A", &leaving, {To("B", {{"go", AnimatorConditionMode::Trigger, 0}}, 1)}),
                 State("B", &entering)});
    Animator& animator =
        AddAnimator(root, MakeController({Parameter("go", Type::Trigger)}, {layer}));
    StepFrames(1, 0.25f);
    animator.SetTrigger("go");
    // The fade starts in frame 2, with A at 0.5 and B at 0. Frame 3 brings A to 0.75 and B to
    // 0.25, so both events fall in that frame, the leaving state's first. The fade lasts longer
    // than these frames, so A is still playing.
    StepFrames(3, 0.25f);
    EXPECT_THAT(recorder.calls, ElementsAre("leaving@3", "entering@3"));
}

TEST_F(EventTest, AnimatorsRunInCreationOrderAndSurviveHandlersThatRemoveThem) {
    SceneObject& second = Create("Second");
    auto& secondRecorder = second.AddComponent<EventRecorder>();
    // Two events at time 0 give each animator two calls in the first frame, which shows that one
    // animator finishes before the next begins.
    AnimationClip& clip = MakeClip(1, true, {}, {NoteEvent(0, "first"), NoteEvent(0, "again")});
    Animator& a = PlayClip(clip);
    Animator& b = AddAnimator(second, MakeController({}, {Layer("Base", {State("Play", &clip)})}));
    std::vector<std::string> order;
    recorder.onCall = [&] { order.push_back("a"); };
    secondRecorder.onCall = [&] { order.push_back("b"); };
    // Re-enabling must not move an animator behind later ones.
    a.SetEnabled(false);
    a.SetEnabled(true);
    StepFrames(1);
    EXPECT_THAT(order, ElementsAre("a", "a", "b", "b"));

    // A handler that destroys its own animator: the rest of its events are skipped.
    order.clear();
    recorder.onCall = [&] {
        order.push_back("a");
        GetWorld().DestroyImmediate(a);
    };
    // Disabling an animator from its own handler also cuts off the rest of its events, so "b" is
    // noted once.
    secondRecorder.onCall = [&] {
        order.push_back("b");
        b.SetEnabled(false);
    };
    // Restarts the state, so the events at time 0 come up again.
    a.Play("Play");
    b.Play("Play");
    StepFrames(1);
    EXPECT_THAT(order, ElementsAre("a", "b"));
    // Further frames must run with one animator destroyed and the other disabled, and the system
    // counts neither. The reference a is no longer valid here.
    StepFrames(70);
    EXPECT_EQ(GetWorld().GetModule<AnimationSystem>()->AnimatorCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
