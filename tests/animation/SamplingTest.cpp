#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

// An animator remembers where its last samples fell (key positions, converted angles) to
// sample the next frame cheaply. Every frame here is checked bit for bit against a twin
// that forgets all of it before each frame, so any memo that leaks a stale value shows.
class SamplingTest : public AnimationTest {
protected:
    struct Rig {
        SceneObject* root;
        SceneObject* bone;
        SceneObject* tip;
        EventRecorder* events;
        Animator* animator = nullptr;
    };

    Rig MakeRig(const char* name) {
        SceneObject& root = Create(name);
        SceneObject& bone = Create("Bone", &root.GetTransform());
        SceneObject& tip = Create("Tip", &bone.GetTransform());
        return {&root, &bone, &tip, &root.AddComponent<EventRecorder>()};
    }

    Rig warm = MakeRig("Warm");
    Rig cold = MakeRig("Cold");

    void Start(AnimatorController& controller) {
        warm.animator = &AddAnimator(*warm.root, controller);
        cold.animator = &AddAnimator(*cold.root, controller);
    }

    // Both rigs get every call.
    template <typename Call>
    void Both(Call call) {
        call(*warm.animator);
        call(*cold.animator);
    }

    // Rebinding drops the cold twin's memos. It also drops the snapshot an interrupted
    // fade fades out of, so fades run with the memos of their start on both rigs.
    void Step(float delta) {
        if (!cold.animator->IsInTransition(0)) cold.animator->Rebind();
        StepFrames(1, delta);
    }

    static std::array<uint32_t, 20> PoseBits(const Rig& rig) {
        std::array<float, 20> values{};
        size_t n = 0;
        for (SceneObject* object : {rig.bone, rig.tip}) {
            const Transform& t = object->GetTransform();
            const Vector3 p = t.LocalPosition(), s = t.LocalScale();
            const Quaternion q = t.LocalRotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) values[n++] = v;
        }
        std::array<uint32_t, 20> bits{};
        std::memcpy(bits.data(), values.data(), sizeof values);
        return bits;
    }
};

// Frame lengths from tiny to several keys at once, with repeats and pauses.
std::vector<float> Deltas(int count) {
    std::vector<float> out;
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t r = seed >> 8;
        out.push_back(r % 7 == 0 ? 0.0f : static_cast<float>(r % 1000) * 0.00037f);
    }
    return out;
}

const std::vector<AnimationKey> kUneven = {
    {0, {0, 0, 0}},    {0.07f, {1, -2, 0.5f}}, {0.1f, {3, 1, 0}},         {0.33f, {-1, 0, 2}},
    {0.6f, {2, 2, 2}}, {0.61f, {-4, 1, 0}},    {0.9f, {0.5f, 0.5f, 0.5f}}};

// The plain reading of a curve: find the key by a search from the start, then step or
// interpolate linearly.
Vector3 PlainSample(const std::vector<AnimationKey>& keys, float time, bool constant) {
    const auto value = [&](size_t k) {
        return Vector3{keys[k].value[0], keys[k].value[1], keys[k].value[2]};
    };
    if (time <= keys.front().time) return value(0);
    if (time >= keys.back().time) return value(keys.size() - 1);
    size_t next = 1;
    while (keys[next].time <= time) ++next;
    const Vector3 a = value(next - 1), b = value(next);
    if (constant) return a;
    const float u = (time - keys[next - 1].time) / (keys[next].time - keys[next - 1].time);
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

TEST_F(SamplingTest, LoopedCurvesReadTheKeysAPlainSearchFindsWhereverPlaybackJumps) {
    AnimationClip& clip =
        MakeClip(0.9f, true,
                 {Curve("Bone", "localPosition", kUneven),
                  Curve("Bone/Tip", "localPosition", kUneven, CurveInterpolation::Constant)});
    Start(MakeController({}, {Layer("Base", {State("Loop", &clip)})}));
    const double cycle = 0.9f;
    struct Seek {
        int frame;
        float normalized;
    };
    const std::vector<Seek> seeks = {{30, 0.05f}, {45, 2.5f}, {60, 0}, {61, 0.95f}, {90, 0.3f}};
    double time = 0;
    size_t next = 0;
    const std::vector<float> deltas = Deltas(150);
    for (int frame = 0; frame < static_cast<int>(deltas.size()); ++frame) {
        if (next < seeks.size() && seeks[next].frame == frame) {
            warm.animator->Play("Loop", 0, seeks[next].normalized);
            time = static_cast<double>(seeks[next++].normalized) * cycle;
        }
        StepFrames(1, deltas[static_cast<size_t>(frame)]);
        time += static_cast<double>(GetWorld().GetTime().deltaTime);
        const auto local = static_cast<float>(std::fmod(time, cycle));
        SCOPED_TRACE(::testing::Message() << "frame " << frame << ", clip time " << local);
        // One layer at full weight over a rest of zero passes the sample through as is.
        EXPECT_TRUE(Vector3::ExactlyEqual(warm.bone->GetTransform().LocalPosition(),
                                          PlainSample(kUneven, local, false)));
        EXPECT_TRUE(Vector3::ExactlyEqual(warm.tip->GetTransform().LocalPosition(),
                                          PlainSample(kUneven, local, true)));
    }
}

// Euler keys held on some axes and moving on others turn the bone exactly as their
// quaternions, made by Quaternion::Euler, keyed directly.
TEST_F(SamplingTest, EulerKeysTurnExactlyAsTheirQuaternionsKeyedDirectly) {
    const std::vector<Vector3> angles = {{0, 0, 0},     {30, 0, 0},     {30, 25, 0},
                                         {30, 25, -40}, {-10, 25, -40}, {-10, 25, -40},
                                         {-10, -5, 12}, {0, 0, 0}};
    std::vector<AnimationKey> eulerKeys, quaternionKeys;
    for (size_t k = 0; k < angles.size(); ++k) {
        const float time = 0.11f * static_cast<float>(k);
        const Vector3 a = angles[k];
        const Quaternion q = Quaternion::Euler(a.x, a.y, a.z);
        eulerKeys.push_back({time, {a.x, a.y, a.z}});
        quaternionKeys.push_back({time, {q.x, q.y, q.z, q.w}});
        // Neighbours on one hemisphere: the clip keeps such keys as written.
        if (k > 0) {
            ASSERT_GT(Quaternion::Dot(q, Quaternion::Euler(angles[k - 1])), 0);
        }
    }
    const float length = 0.11f * static_cast<float>(angles.size() - 1);
    const auto play = [&](const char* field, const std::vector<AnimationKey>& keys) -> auto& {
        AnimationClip& clip =
            MakeClip(length, true, {Curve("Bone", field, keys, CurveInterpolation::Constant)});
        return MakeController({}, {Layer("Base", {State("Turn", &clip)})});
    };
    warm.animator = &AddAnimator(*warm.root, play("localEulerAngles", eulerKeys));
    cold.animator = &AddAnimator(*cold.root, play("localRotation", quaternionKeys));
    const std::vector<float> deltas = Deltas(120);
    for (size_t frame = 0; frame < deltas.size(); ++frame) {
        StepFrames(1, deltas[frame]);
        ASSERT_EQ(PoseBits(warm), PoseBits(cold)) << "frame " << frame;
    }
}

TEST_F(SamplingTest, RememberedSamplingMatchesAFreshEvaluationFrameByFrame) {
    const std::vector<AnimationKey>& uneven = kUneven;
    std::vector<AnimationKey> angles;
    for (const AnimationKey& k : uneven)
        angles.push_back({k.time, {k.value[0] * 40, k.value[1] * 70, k.value[2] * 25}});
    AnimationClip& linear =
        MakeClip(0.9f, true,
                 {Curve("Bone", "localPosition", uneven),
                  Curve("Bone", "localEulerAngles", angles, CurveInterpolation::Smooth),
                  // Held, then turning about z alone.
                  Curve("Bone/Tip", "localEulerAngles",
                        {{0, {10, 20, 30}}, {0.5f, {10, 20, 30}}, {0.7f, {10, 20, -40}}}),
                  Curve("Bone/Tip", "localScale", {{0.2f, {1, 2, 3}}})},
                 {Event(0, "Impact"), NoteEvent(0.9f, "end")});
    AnimationClip& stepped =
        MakeClip(0.75f, false,
                 {Curve("Bone", "localPosition", uneven, CurveInterpolation::Constant),
                  Curve("Bone/Tip", "localEulerAngles", angles, CurveInterpolation::Linear)},
                 {NoteEvent(0.75f, "done")});
    AnimationClip& still = MakeClip(0, true, {Curve("Bone", "localEulerAngles", angles)});
    AnimationClip& facing =
        MakeClip(0.4f, true, {Curve("Bone/Tip", "localEulerAngles", {{0, {0, 90, 0}}})});
    AnimatorLayer top = Layer("Facing", {State("Face", &facing)}, 0.5f);
    top.mask = {"Bone/Tip"};
    Start(MakeController({}, {Layer("Base", {State("Loop", &linear), State("Once", &stepped),
                                             State("Still", &still)}),
                              top}));

    // What happens before each frame: seeks backwards and forwards, fades, interrupted
    // fades, a zero-length clip, layer weights that come and go.
    struct Action {
        int frame;
        const char* what;
        std::function<void(Animator&)> call;
    };
    const std::vector<Action> actions = {
        {40, "seek back in the loop", [](Animator& a) { a.Play("Loop", 0, 0.2f); }},
        {60, "seek to a later pass", [](Animator& a) { a.Play("Loop", 0, 3.7f); }},
        {80, "fade to the one-shot", [](Animator& a) { a.CrossFade("Once", 0.3f); }},
        {84, "interrupt the fade", [](Animator& a) { a.CrossFade("Loop", 0.2f); }},
        {100, "zero-length clip", [](Animator& a) { a.Play("Still"); }},
        {110, "facing off", [](Animator& a) { a.SetLayerWeight(1, 0); }},
        {120, "one-shot from its middle", [](Animator& a) { a.Play("Once", 0, 0.5f); }},
        {125, "facing on", [](Animator& a) { a.SetLayerWeight(1, 1); }},
        {150, "one-shot again from the start", [](Animator& a) { a.Play("Once", 0, 0); }},
        {170, "back to the loop", [](Animator& a) { a.CrossFade("Loop", 0.15f); }},
    };
    const std::vector<float> deltas = Deltas(240);
    size_t next = 0;
    for (int frame = 0; frame < static_cast<int>(deltas.size()); ++frame) {
        std::string doing = "running";
        while (next < actions.size() && actions[next].frame == frame) {
            Both(actions[next].call);
            doing = actions[next++].what;
        }
        Step(deltas[static_cast<size_t>(frame)]);
        ASSERT_EQ(PoseBits(warm), PoseBits(cold)) << "frame " << frame << ", " << doing;
    }
    EXPECT_EQ(warm.events->calls, cold.events->calls);
    EXPECT_THAT(warm.events->calls, ::testing::Contains(::testing::StartsWith("end@")));
    EXPECT_THAT(warm.events->calls, ::testing::Contains(::testing::StartsWith("done@")));
}

}  // namespace
}  // namespace engine::testing
