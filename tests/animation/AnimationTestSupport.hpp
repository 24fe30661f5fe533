/*
 * Small value builders nest from keys and events up to layers, and MakeClip and MakeController
 * turn the result into assets that the fixture owns. AddAnimator then attaches a controller to an
 * object of the test's world. A test that checks events also adds an EventRecorder, whose
 * operations the clip's events call by name. TearDown destroys the world before the assets go,
 * because animators are handed pointers to them.
 */
#pragma once
// Shared helpers for the animation tests: a world with the animation system, assets made
// in code (kept alive by the fixture, as the asset database would), short builders for
// keys, curves and transitions, and a component that records the events it receives.

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.hpp"
#include "support/WorldFixture.hpp"

namespace engine::testing {

/// A frame length that sums exactly in binary, so state times land on key times.
inline constexpr float kExactFrame = 1.0f / 64.0f;

inline AnimationCurve Curve(std::string path, std::string field, std::vector<AnimationKey> keys,
                            CurveInterpolation interpolation = CurveInterpolation::Linear,
                            std::string component = "Transform") {
    AnimationCurve c;
    // The binding takes the component before the field, the reverse of this function's parameters.
    c.binding = {std::move(path), std::move(component), std::move(field)};
    c.interpolation = interpolation;
    c.keys = std::move(keys);
    return c;
}

/// localPosition.x of `path` going through the given (time, x) keys.
inline AnimationCurve PositionX(std::string path, std::vector<std::pair<float, float>> keys) {
    std::vector<AnimationKey> out;
    // The pairs {0, 0} and {1, 2} become keys (0, 0, 0) at time 0 and (2, 0, 0) at time 1; y and z
    // are 0 in each key.
    for (auto [t, x] : keys) out.push_back({t, {x, 0, 0}});
    return Curve(std::move(path), "localPosition", std::move(out));
}

// Sets no argument, which suits operations without one, such as Impact; NoteEvent builds on it for
// a string argument.
inline AnimationEvent Event(float time, std::string operation) {
    AnimationEvent e;
    e.time = time;
    e.operation = std::move(operation);
    return e;
}

inline AnimationEvent NoteEvent(float time, std::string note) {
    // Has to match the operation name that EventRecorder::Describe registers.
    AnimationEvent e = Event(time, "Note");
    e.argument = EventArgumentKind::String;
    e.stringValue = std::move(note);
    return e;
}

inline AnimatorParameter Parameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

// Settings other than target, conditions and duration keep the defaults of AnimatorTransition. The
// target is given by name, so it can be written before that state is built.
inline AnimatorTransition To(std::string state, std::vector<AnimatorCondition> conditions = {},
                             float duration = 0) {
    AnimatorTransition t;
    t.to = std::move(state);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

// The clip is passed as a plain pointer and is not owned by the state; one from MakeClip lives as
// long as the fixture. Null makes a state without a clip.
inline AnimatorState State(std::string name, AnimationClip* clip = nullptr,
                           std::vector<AnimatorTransition> transitions = {}) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = clip;
    s.transitions = std::move(transitions);
    return s;
}

inline AnimatorLayer Layer(std::string name, std::vector<AnimatorState> states, float weight = 1) {
    AnimatorLayer l;
    l.name = std::move(name);
    l.states = std::move(states);
    l.weight = weight;
    return l;
}

/// Receives animation events and writes "what@frame" lines.
class EventRecorder : public Component {
    WHIRL_TYPE(EventRecorder, Component)

public:
    // The strings are the names that an AnimationEvent carries in its operation, so renaming one
    // here means changing the events too.
    static void Describe(TypeBuilder<EventRecorder>& t) {
        t.Operation("Fire", &EventRecorder::Fire);
        t.Operation("Impact", &EventRecorder::Impact);
        t.Operation("Note", &EventRecorder::Note);
        t.Operation("EnbaleCustomAnimator", &EventRecorder::EnbaleCustomAnimator);
    }
    std::vector<std::string> calls;
    // May stay empty. It runs inside the event call, which lets a test change the scene in the
    // middle of event handling.
    std::function<void()> onCall;

    void Fire(int arm) { Record("Fire" + std::to_string(arm)); }
    void Impact() { Record("Impact"); }
    void Note(const std::string& note) { Record(note); }
    void EnbaleCustomAnimator() { Record("EnbaleCustomAnimator"); }

private:
    void Record(const std::string& what) {
        // Fire with arm 2 in frame 5 gives "Fire2@5", so a test can check order and timing in one
        // comparison. The line is added before onCall runs, so the callback already sees it.
        calls.push_back(what + "@" + std::to_string(GetTime().frameCount));
        if (onCall) onCall();
    }
};

class AnimationTest : public WorldFixture {
protected:
    // The system has to be in the world before a test adds its first animator, so the constructor
    // adds it.
    AnimationTest() { GetWorld().AddModule<AnimationSystem>(); }
    // The world goes first, as in the game, where assets outlive every scene.
    void TearDown() override { ResetWorld(); }

    // The returned reference stays valid when more assets are made: the list may move its
    // pointers, but not the clip they point to. The length is set apart from the curves, so it
    // need not equal the last key's time.
    AnimationClip& MakeClip(float length, bool loop, std::vector<AnimationCurve> curves,
                            std::vector<AnimationEvent> events = {}) {
        auto clip = std::make_unique<AnimationClip>();
        clip->length = length;
        clip->loop = loop;
        clip->curves = std::move(curves);
        clip->events = std::move(events);
        // Taken before the move below, which leaves clip null.
        AnimationClip& ref = *clip;
        assets_.push_back(std::move(clip));
        return ref;
    }

    // Ownership is as in MakeClip. Clips named in the states must come from somewhere that
    // outlives the world, which MakeClip ensures.
    AnimatorController& MakeController(std::vector<AnimatorParameter> parameters,
                                       std::vector<AnimatorLayer> layers) {
        auto controller = std::make_unique<AnimatorController>();
        controller->parameters = std::move(parameters);
        controller->layers = std::move(layers);
        AnimatorController& ref = *controller;
        assets_.push_back(std::move(controller));
        return ref;
    }

    // Passes the controller by address, so it has to outlive the animator. Animators that share
    // one controller see the same asset, not copies.
    Animator& AddAnimator(SceneObject& object, AnimatorController& controller) {
        auto& animator = object.AddComponent<Animator>();
        animator.SetController(&controller);
        return animator;
    }

    static float X(SceneObject& object) { return object.GetTransform().LocalPosition().x; }

private:
    // Clips and controllers share one list through their base class and are released with the
    // fixture, after TearDown has reset the world.
    std::vector<std::unique_ptr<Asset>> assets_;
};

}  // namespace engine::testing
