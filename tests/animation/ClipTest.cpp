/*
 * Checks what an animator writes into scene objects while it plays a clip: component fields
 * reached by name, and transform position, rotation and scale. A test builds a small hierarchy,
 * makes a clip from curves, wraps it in a controller, steps frames and then reads the fields and
 * the log. Many times are chosen so that frames of kExactFrame, 1/64 of a second, land on them
 * exactly. Later tests cover curves that cannot bind or are malformed, and how edits and new
 * objects reach a running animator.
 */
#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

// Stand-ins for interface components: what a clip drives is found through descriptions.
class TestCanvasGroup : public Component {
    WHIRL_TYPE(TestCanvasGroup, Component)

public:
    // Curves look fields up by the strings given here, so a renamed string must be changed in the
    // tests' bindings as well. The bool is described too, which is why a curve on it is reported
    // as an unsuitable field and not as a missing one.
    static void Describe(TypeBuilder<TestCanvasGroup>& t) {
        t.Field("alpha", &TestCanvasGroup::alpha);
        t.Field("tint", &TestCanvasGroup::tint);
        t.Field("interactable", &TestCanvasGroup::interactable);
    }
    float alpha = 1;
    Color tint = Color::White();
    bool interactable = true;
};

class TestRectTransform : public Component {
    WHIRL_TYPE(TestRectTransform, Component)

public:
    static void Describe(TypeBuilder<TestRectTransform>& t) {
        t.Field("anchoredPosition", &TestRectTransform::anchoredPosition);
    }
    Vector2 anchoredPosition;
};

// A derived type: bindings that name the base still find it.
class TestFadingPanel : public TestCanvasGroup {
    WHIRL_TYPE(TestFadingPanel, TestCanvasGroup)

public:
    // Empty because alpha and tint are described by the base and are found through it, even when a
    // curve names TestFadingPanel itself.
    static void Describe(TypeBuilder<TestFadingPanel>&) {}
};

using Type = AnimatorParameterType;

class ClipTest : public AnimationTest {
protected:
    // Curve paths are relative to the animator's object, here this root: "Panel" is its child, and
    // an empty path is the root itself.
    SceneObject& root = Create("Canvas");

    // Wraps the clip in a controller with no parameters and a single state, so it plays from the
    // first frame without a trigger. The clip is passed on by address and has to stay alive while
    // the animator plays it.
    Animator& PlayClip(AnimationClip& clip) {
        return AddAnimator(root, MakeController({}, {Layer("Base", {State("Play", &clip)})}));
    }
};

TEST_F(ClipTest, AHideTriggerPlaysAClipThatDrivesInterfaceFields) {
    SceneObject& panel = Create("Panel", &root.GetTransform());
    auto& group = panel.AddComponent<TestCanvasGroup>();
    auto& rect = panel.AddComponent<TestRectTransform>();
    rect.anchoredPosition = {10, 0};
    AnimationClip& hiding =
        MakeClip(0.5f, false,
                 {Curve("Panel", "alpha", {{0, {1}}, {0.5f, {0}}}, CurveInterpolation::Linear,
                        "TestCanvasGroup"),
                  Curve("Panel", "anchoredPosition", {{0, {10, 0}}, {0.5f, {10, -200}}},
                        CurveInterpolation::Linear, "TestRectTransform")});
    // A layer starts in its first state. Shown has no clip, so nothing writes alpha or the
    // position until the trigger moves the layer to Hidden.
    AnimatorLayer layer = Layer(
        "Base",
        {State("Shown", nullptr, {To("Hidden", {{"hide", AnimatorConditionMode::Trigger, 0}})}),
         State("Hidden", &hiding)});
    Animator& animator =
        AddAnimator(root, MakeController({Parameter("hide", Type::Trigger)}, {layer}));

    StepFrames(10, kExactFrame);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    animator.SetTrigger("hide");
    // One frame takes the transition and enters Hidden at time 0; the next 16 cover 16/64 = 0.25
    // s, half of the 0.5 s clip. Alpha is then 0.5, and y is half of -200.
    StepFrames(1 + 16, kExactFrame);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, -100.0f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 10.0f);
    // Another second runs well past the end, where a clip that does not loop holds its last key.
    StepFrames(64, kExactFrame);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, -200.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ClipTest, InterpolationModesShapeTheCurveBetweenKeys) {
    struct Case {
        CurveInterpolation interpolation;
        std::vector<AnimationKey> keys;
        float at;
        float expected;
    };
    const std::vector<AnimationKey> peak = {{0, {0}}, {1, {1}}, {2, {0}}};
    const std::vector<AnimationKey> rising = {{0, {0}}, {1, {1}}, {2, {3}}};
    // Constant keeps the value of the key before the time asked for. Smooth on the peak at 0.25
    // has zero slope at both ends, so it gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. On the rising
    // keys at 1.5, halfway from 1 to 3 is 2, and the slope of 1.5 at the middle key adds 1.5 *
    // 0.125 = 0.1875. The last case asks for a time beyond the final key and gets that key's
    // value.
    const Case cases[] = {
        {CurveInterpolation::Linear, peak, 0.25f, 0.25f},
        {CurveInterpolation::Constant, peak, 0.75f, 0.0f},
        {CurveInterpolation::Constant, peak, 1.25f, 1.0f},
        // Flat at the ends and at the peak: an ease in and out.
        {CurveInterpolation::Smooth, peak, 0.25f, 0.15625f},
        {CurveInterpolation::Smooth, peak, 1.5f, 0.5f},
        // Through a rising middle key the slope is the neighbours' average (1.5 per second).
        {CurveInterpolation::Smooth, rising, 1.5f, 2.1875f},
        {CurveInterpolation::Linear, peak, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.interpolation) << " at " << c.at);
        // The reset clears what the previous case set up, so the animation system is added again
        // and the case builds its own canvas instead of using the fixture's root.
        ResetWorld();
        GetWorld().AddModule<AnimationSystem>();
        SceneObject& canvas = Create("Canvas");
        auto& group = canvas.AddComponent<TestCanvasGroup>();
        AnimationClip& clip =
            MakeClip(2, false, {Curve("", "alpha", c.keys, c.interpolation, "TestCanvasGroup")});
        Animator& animator =
            AddAnimator(canvas, MakeController({}, {Layer("Base", {State("Play", &clip)})}));
        // Play takes a normalised time, so the time is divided by the clip length of 2: 0.25 s
        // becomes 0.125. The frame of zero length then evaluates the pose at that very point
        // without moving on.
        animator.Play("Play", 0, c.at / 2);
        StepFrames(1, 0);
        EXPECT_NEAR(group.alpha, c.expected, 1e-5f);
    }
}

TEST_F(ClipTest, RotationsMayBeKeyedAsQuaternionsOrEulerAngles) {
    SceneObject& left = Create("Left", &root.GetTransform());
    SceneObject& right = Create("Right", &root.GetTransform());
    const Quaternion quarter = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion further = Quaternion::AngleAxis(150, Vector3::Up());
    // The last key is written with the opposite sign: the same rotation, which must not
    // send the interpolation the long way round.
    const Quaternion flipped{-further.x, -further.y, -further.z, -further.w};
    AnimationClip& clip = MakeClip(1, false,
                                   {Curve("Left", "localRotation",
                                          {{0, {0, 0, 0, 1}},
                                           {0.5f, {quarter.x, quarter.y, quarter.z, quarter.w}},
                                           {1, {flipped.x, flipped.y, flipped.z, flipped.w}}}),
                                    Curve("Right", "localEulerAngles",
                                          {{0, {0, 0, 0}}, {0.5f, {0, 90, 0}}, {1, {0, 150, 0}}})});
    PlayClip(clip);
    const auto angleBetween = [&] {
        return Quaternion::Angle(left.GetTransform().LocalRotation(),
                                 right.GetTransform().LocalRotation());
    };
    // 16 frames reach 0.25 s, where both objects should have turned 45 degrees.
    StepFrames(16, kExactFrame);
    EXPECT_NEAR(angleBetween(), 0, 0.05f);
    // 48 frames in all reach 0.75 s, midway from 90 to 150 degrees, so 120. This segment ends in
    // the negated key: blending towards it without correcting the sign would land 180 degrees away
    // from 120.
    StepFrames(32, kExactFrame);
    EXPECT_NEAR(angleBetween(), 0, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(right.GetTransform().LocalRotation(),
                                  Quaternion::AngleAxis(120, Vector3::Up())),
                0, 0.05f);
    StepFrames(16, kExactFrame);
    EXPECT_NEAR(Quaternion::Angle(left.GetTransform().LocalRotation(), further), 0, 0.05f);
}

TEST_F(ClipTest, BindingsFindBaseTypesAndAnimateColoursAndScale) {
    SceneObject& panel = Create("Panel", &root.GetTransform());
    auto& fading = panel.AddComponent<TestFadingPanel>();
    // One curve names the base type and one the derived type, and both reach the same component.
    // The scale curve names no component and goes to the object's transform.
    AnimationClip& clip =
        MakeClip(1, false,
                 {Curve("Panel", "alpha", {{0, {0}}, {1, {1}}}, CurveInterpolation::Linear,
                        "TestCanvasGroup"),
                  Curve("Panel", "tint", {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0.5f}}},
                        CurveInterpolation::Linear, "TestFadingPanel"),
                  Curve("Panel", "localScale", {{0, {1, 1, 1}}, {1, {3, 3, 3}}})});
    PlayClip(clip);
    // Halfway through the clip, green has gone from 1 towards 0 and is 0.5, opacity from 1 towards
    // 0.5 and is 0.75, and scale from 1 towards 3 and is 2.
    StepFrames(32, kExactFrame);
    EXPECT_FLOAT_EQ(fading.alpha, 0.5f);
    EXPECT_FLOAT_EQ(fading.tint.g, 0.5f);
    EXPECT_FLOAT_EQ(fading.tint.a, 0.75f);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 2.0f);
}

TEST_F(ClipTest, CurvesThatCannotBindAreSkippedWithAWarningAndTheRestPlay) {
    SceneObject& panel = Create("Panel", &root.GetTransform());
    auto& group = panel.AddComponent<TestCanvasGroup>();
    struct Case {
        AnimationCurve curve;
        const char* warning;
    };
    // Each entry fails one stage later in the lookup: the object, the component, the field, the
    // field's type, then the count of numbers per key.
    const Case cases[] = {
        {Curve("Nowhere", "localPosition", {{0, {1, 1, 1}}}), "no object at that path"},
        {Curve("Panel", "alpha", {{0, {1}}}, CurveInterpolation::Linear, "TestRectTransform"),
         "no such component"},
        {Curve("Panel", "beta", {{0, {1}}}, CurveInterpolation::Linear, "TestCanvasGroup"),
         "no such field"},
        {Curve("Panel", "interactable", {{0, {0}}}, CurveInterpolation::Linear, "TestCanvasGroup"),
         "a bool field cannot be animated"},
        {Curve("Panel", "tint", {{0, {1, 0}}}, CurveInterpolation::Linear, "TestCanvasGroup"),
         "the field takes 4 number(s) per key, the curve has 2"},
    };
    // The sound curve shares the clip with the faulty ones, so its value reaching alpha shows that
    // they do not stop it.
    std::vector<AnimationCurve> curves = {
        Curve("Panel", "alpha", {{0, {0.25f}}}, CurveInterpolation::Linear, "TestCanvasGroup")};
    for (const Case& c : cases) curves.push_back(c.curve);
    PlayClip(MakeClip(1, true, curves));
    StepFrames(3);
    // Three frames have run, yet each message is there once: a failed binding is not reported
    // again per frame.
    for (const Case& c : cases) EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1) << c.warning;
    EXPECT_FLOAT_EQ(group.alpha, 0.25f);
    // The skipped curve keyed this field to 0, so true shows that nothing was written.
    EXPECT_TRUE(group.interactable);
}

TEST_F(ClipTest, MalformedCurvesAreRefusedWithAnErrorNamingTheClipAndCurve) {
    struct Case {
        AnimationCurve curve;
        const char* error;
    };
    // These faults lie in the clip itself, whatever objects it drives, and are logged as errors.
    // Curves that are well formed but miss their target get warnings instead.
    const Case cases[] = {
        {Curve("", "localPosition", {{0, {1, 2, 3}}, {1, {1, 2}}}),
         "curve 1 (localPosition), key 1: expected"},
        {Curve("", "localSpin", {{0, {1}}}), "Transform has no channel 'localSpin'"},
        {Curve("", "alpha", {{0, {1, 2, 3, 4, 5}}}, CurveInterpolation::Linear, "TestCanvasGroup"),
         "1 to 4 numbers, not 5"},
        {Curve("", "", {{0, {1}}}, CurveInterpolation::Linear, "TestCanvasGroup"),
         "needs a component and a field"},
    };
    // The sound curve takes index 0, so the first faulty one is reported as curve 1. Its key 1
    // holds two numbers where a position needs three.
    std::vector<AnimationCurve> curves = {PositionX("", {{0, 7}})};
    for (const Case& c : cases) curves.push_back(c.curve);
    AnimationClip& clip = MakeClip(1, true, curves);
    clip.SetIdentity("fighters/Spin", "Spin");
    PlayClip(clip);
    StepFrames(1);
    for (const Case& c : cases) EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1) << c.error;
    // One error per faulty curve and none for the sound one, with the clip named by the path set
    // through SetIdentity.
    EXPECT_EQ(log.Count(LogLevel::Error, "clip 'fighters/Spin'"),
              static_cast<int>(std::size(cases)));
    EXPECT_FLOAT_EQ(X(root), 7.0f);
}

TEST_F(ClipTest, AClipEditedWhileInUseIsPickedUpAfterOnEnabled) {
    AnimationClip& clip = MakeClip(1, true, {PositionX("", {{0, 1}})});
    clip.OnEnabled();  // as the data loader does after reading the file
    PlayClip(clip);
    StepFrames(2);
    EXPECT_FLOAT_EQ(X(root), 1.0f);
    clip.curves[0].keys[0].value = {4, 0, 0};
    StepFrames(1);
    EXPECT_FLOAT_EQ(X(root), 1.0f);  // fields alone change nothing until the clip is prepared
    // The running animator takes up the newly prepared curves on its next frame, without a Rebind
    // or a restart.
    clip.OnEnabled();
    StepFrames(1);
    EXPECT_FLOAT_EQ(X(root), 4.0f);
}

TEST_F(ClipTest, AStillPoseIsNotWrittenAgainSoMirrorsSeeNoChange) {
    SceneObject& arm = Create("Arm", &root.GetTransform());
    AnimationClip& clip = MakeClip(
        1, true,
        {Curve("Arm", "localEulerAngles", {{0, {10, 20, 30}}}), PositionX("Arm", {{0, 1}})});
    PlayClip(clip);
    StepFrames(1);
    // Read after the first frame, because that frame does write the pose. With single keys the
    // later frames give the same pose, and writing it again would show as a new version.
    const uint64_t version = arm.GetTransform().WorldVersion();
    StepFrames(30);
    EXPECT_EQ(arm.GetTransform().WorldVersion(), version);
}

TEST_F(ClipTest, RebindPicksUpObjectsCreatedAfterTheAnimatorStarted) {
    AnimationClip& clip = MakeClip(1, true, {PositionX("Late", {{0, 2}})});
    Animator& animator = PlayClip(clip);
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no object at that path"), 1);
    SceneObject& late = Create("Late", &root.GetTransform());
    // The binding found nothing when it was made and is not retried by itself, so the new object
    // stays at 0.
    StepFrames(1);
    EXPECT_FLOAT_EQ(X(late), 0.0f);
    // Resolves the paths afresh: "Late" now leads to the child, and the next frame moves it to 2.
    animator.Rebind();
    StepFrames(1);
    EXPECT_FLOAT_EQ(X(late), 2.0f);
}

}  // namespace
}  // namespace engine::testing
