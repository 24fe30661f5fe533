#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.hpp"
#include "engine/core/Core.hpp"

namespace {

using namespace engine;

// A 20-bone humanoid: parent index (-1 for the hips) and name of each bone.
struct Bone {
    int parent;
    const char* name;
};
// A parent must stand before its children: BonePaths and Crowd both look the parent up in a list
// they are still filling.
constexpr Bone kBones[] = {
    {-1, "Hips"},     {0, "Spine"},     {1, "Chest"},     {2, "Neck"},     {3, "Head"},
    {4, "Jaw"},       {2, "LShoulder"}, {6, "LArm"},      {7, "LForearm"}, {8, "LHand"},
    {2, "RShoulder"}, {10, "RArm"},     {11, "RForearm"}, {12, "RHand"},   {0, "LUpLeg"},
    {14, "LLeg"},     {15, "LFoot"},    {0, "RUpLeg"},    {17, "RLeg"},    {18, "RFoot"},
};
constexpr int kBoneCount = static_cast<int>(std::size(kBones));

std::vector<std::string> BonePaths() {
    std::vector<std::string> paths;
    // The paths start at the hips and leave out the fighter's root object, which carries the
    // animator. Jaw (5) becomes Hips/Spine/Chest/Neck/Head/Jaw.
    for (const Bone& b : kBones)
        paths.push_back(b.parent < 0 ? std::string(b.name)
                                     : paths[static_cast<size_t>(b.parent)] + "/" + b.name);
    return paths;
}

// Every bone swings about one axis through five keys; the hips also bob.
std::unique_ptr<AnimationClip> Cycle(const std::vector<std::string>& paths, float length,
                                     float amplitude, const std::vector<int>& bones,
                                     CurveInterpolation interpolation) {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = length;
    for (int b : bones) {
        AnimationCurve curve;
        curve.binding = {paths[static_cast<size_t>(b)], "Transform", "localRotation"};
        curve.interpolation = interpolation;
        for (int k = 0; k <= 4; ++k) {
            // Keys split the clip into four equal parts: a length of 2 puts them at 0, 0.5, 1, 1.5
            // and 2.
            const float t = length * static_cast<float>(k) / 4;
            // Adding the bone index shifts the phase, so neighbouring bones do not swing in step.
            // For key 0 of bone 1 at amplitude 35 this is 35 * sin(1.3), about 33.7 degrees.
            const float degrees = amplitude * std::sin(static_cast<float>(k + b) * 1.3f);
            const Quaternion q =
                Quaternion::AngleAxis(degrees, b % 2 ? Vector3::Right() : Vector3::Forward());
            curve.keys.push_back({t, {q.x, q.y, q.z, q.w}});
        }
        clip->curves.push_back(std::move(curve));
    }
    // Added whichever bones were asked for, so a clip holds one curve more than its bone list: 21
    // for idle and run, 5 for face. The height goes 1, 1.05, 1, 1.05, 1.
    AnimationCurve bob;
    bob.binding = {paths[0], "Transform", "localPosition"};
    for (int k = 0; k <= 4; ++k)
        bob.keys.push_back(
            {length * static_cast<float>(k) / 4, {0, 1 + 0.05f * static_cast<float>(k % 2), 0}});
    clip->curves.push_back(std::move(bob));
    return clip;
}

// The clip stays a bare pointer here, so something else must own it while the state is in use;
// Crowd does so through its assets.
AnimatorState StateOf(std::string name, AnimationClip* clip,
                      std::vector<AnimatorTransition> transitions = {}) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = clip;
    s.transitions = std::move(transitions);
    return s;
}

AnimatorTransition FadeTo(std::string state, AnimatorCondition condition) {
    AnimatorTransition t;
    t.to = std::move(state);
    t.conditions = {condition};
    t.duration = 0.2f;
    return t;
}

// `count` humanoid rigs, each with an animator playing `controller`; every second one
// has the "run" parameter set.
std::vector<Animator*> AddRigs(World& world, int count, AnimatorController& controller) {
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        SceneObject& root = world.CreateObject("Fighter" + std::to_string(i));
        std::vector<Transform*> bones;
        for (const Bone& b : kBones) {
            Transform* parent =
                b.parent < 0 ? &root.GetTransform() : bones[static_cast<size_t>(b.parent)];
            bones.push_back(&world.CreateObject(b.name, parent).GetTransform());
        }
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(&controller);
        animator.SetInteger("run", i % 2);
        animators.push_back(&animator);
    }
    return animators;
}

struct Crowd {
    World world;
    // Initialised from world, so it has to stay declared after it.
    AnimationSystem& system = world.AddModule<AnimationSystem>();
    std::vector<std::unique_ptr<Asset>> assets;
    std::vector<Animator*> animators;

    explicit Crowd(int count) {
        const std::vector<std::string> paths = BonePaths();
        std::vector<int> all(kBoneCount);
        for (int i = 0; i < kBoneCount; ++i) all[static_cast<size_t>(i)] = i;
        auto idle = Cycle(paths, 2.0f, 5, all, CurveInterpolation::Linear);
        auto run = Cycle(paths, 0.7f, 35, all, CurveInterpolation::Smooth);
        auto face = Cycle(paths, 1.0f, 20, {1, 2, 3, 4}, CurveInterpolation::Linear);

        auto controller = std::make_unique<AnimatorController>();
        AnimatorParameter runParameter;
        runParameter.name = "run";
        runParameter.type = AnimatorParameterType::Int;
        controller->parameters = {runParameter};
        AnimatorLayer base;
        base.name = "Base";
        base.states = {
            StateOf("Idle", idle.get(),
                    {FadeTo("Run", {"run", AnimatorConditionMode::Greater, 0})}),
            StateOf("Run", run.get(), {FadeTo("Idle", {"run", AnimatorConditionMode::Equals, 0})})};
        AnimatorLayer facing;
        facing.name = "Facing";
        facing.weight = 0.6f;
        facing.mask = {paths[1], paths[2], paths[3], paths[4]};
        facing.states = {StateOf("Face", face.get())};
        controller->layers = {base, facing};

        animators = AddRigs(world, count, *controller);
        assets.push_back(std::move(idle));
        assets.push_back(std::move(run));
        assets.push_back(std::move(face));
        assets.push_back(std::move(controller));
        for (int i = 0; i < 60; ++i) system.OnAnimate(1.0f / 60.0f);  // bound, past the first fades
    }
};

void Evaluate(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) crowd.system.OnAnimate(1.0f / 60.0f);
    // Items are animators, not frames: Arg(200) adds 200 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Evaluate)->Name("Animation/Evaluate")->Arg(200)->Unit(benchmark::kMicrosecond);

// Every animator is always in the middle of a cross-fade: the heaviest frame there is.
void EvaluateCrossFading(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        // Six frames last 0.1 s, against the fade duration of 0.2 set in FadeTo, so the next flip
        // comes before a fade has run out. The first flip falls on frame 0, and since everyone
        // flips together the crowd stays split in half.
        if (frame++ % 6 == 0)
            for (Animator* a : crowd.animators) a->SetInteger("run", a->GetInteger("run") ? 0 : 1);
        crowd.system.OnAnimate(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EvaluateCrossFading)
    ->Name("Animation/EvaluateCrossFading")
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// Limbs swinging about one axis, keyed as Euler angles, as the game's fighters are.
std::unique_ptr<AnimationClip> Swing(const std::vector<std::string>& paths, float length, bool loop,
                                     float degrees, const std::vector<int>& bones) {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = length;
    clip->loop = loop;
    for (int b : bones) {
        AnimationCurve curve;
        curve.binding = {paths[static_cast<size_t>(b)], "Transform", "localEulerAngles"};
        for (int k = 0; k <= 4; ++k)
            curve.keys.push_back({length * static_cast<float>(k) / 4,
                                  {degrees * std::sin(static_cast<float>(k + b) * 1.3f), 0, 0}});
        clip->curves.push_back(std::move(curve));
    }
    return clip;
}

// The game's fighter set-up: a base layer of idle (a chest bob) and a run of swinging
// limbs, an air layer over the legs that mostly plays a state without a clip, and a
// facing layer at weight 0 that holds the chest and head turned.
struct Fighters {
    World world;
    AnimationSystem& system = world.AddModule<AnimationSystem>();
    std::vector<std::unique_ptr<Asset>> assets;

    explicit Fighters(int count) {
        const std::vector<std::string> paths = BonePaths();
        auto idle = std::make_unique<AnimationClip>();
        idle->length = 1.2f;
        AnimationCurve bob;
        bob.binding = {paths[2], "Transform", "localPosition"};
        bob.keys = {{0, {0, 1.42f, 0}}, {0.6f, {0, 1.45f, 0}}, {1.2f, {0, 1.42f, 0}}};
        idle->curves.push_back(std::move(bob));
        auto run = Swing(paths, 0.6f, true, 35, {7, 11, 14, 15, 17, 18});
        auto jump = Swing(paths, 0.3f, false, 50, {14, 15, 17, 18});
        auto face = std::make_unique<AnimationClip>();
        face->length = 0.1f;
        for (int b : {2, 4}) {
            AnimationCurve turn;
            turn.binding = {paths[static_cast<size_t>(b)], "Transform", "localEulerAngles"};
            turn.keys = {{0, {0, 25, 0}}, {0.1f, {0, 25, 0}}};
            face->curves.push_back(std::move(turn));
        }

        auto controller = std::make_unique<AnimatorController>();
        AnimatorParameter runParameter;
        runParameter.name = "run";
        runParameter.type = AnimatorParameterType::Int;
        controller->parameters = {runParameter};
        AnimatorLayer base;
        base.name = "Base";
        base.states = {
            StateOf("Idle", idle.get(),
                    {FadeTo("Run", {"run", AnimatorConditionMode::Greater, 0})}),
            StateOf("Run", run.get(), {FadeTo("Idle", {"run", AnimatorConditionMode::Equals, 0})})};
        AnimatorLayer air;
        air.name = "Air";
        air.mask = {paths[14], paths[15], paths[17], paths[18]};
        air.states = {StateOf("Grounded", nullptr), StateOf("Jump", jump.get())};
        AnimatorLayer facing;
        facing.name = "Facing";
        facing.weight = 0;
        facing.mask = {paths[2], paths[4]};
        facing.states = {StateOf("Guard", face.get())};
        controller->layers = {base, air, facing};

        AddRigs(world, count, *controller);
        for (auto* clip : {&idle, &run, &jump, &face}) assets.push_back(std::move(*clip));
        assets.push_back(std::move(controller));
        for (int i = 0; i < 60; ++i) system.OnAnimate(1.0f / 60.0f);  // bound, past the first fades
    }
};

void EvaluateFighters(benchmark::State& state) {
    Fighters fighters(static_cast<int>(state.range(0)));
    for (auto _ : state) fighters.system.OnAnimate(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EvaluateFighters)
    ->Name("Animation/EvaluateFighters")
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// Binding: resolving every curve's target when 200 animators start.
void Bind(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Both calls are timed, so the result holds one frame of evaluation on top of the
        // rebinding.
        for (Animator* a : crowd.animators) a->Rebind();
        crowd.system.OnAnimate(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Bind)->Name("Animation/Bind")->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
