#include "StateMachine.hpp"

#include <algorithm>
#include <cmath>

namespace engine::animation {

StateTiming TimingOf(const AnimatorRuntime& rt, const CompiledState& state) {
    const CompiledClip* clip = rt.ClipOf(state);
    const float length = clip ? clip->length : 0.0f;
    const bool clipLoops = clip ? clip->loop : true;
    const bool loop = state.loop == StateLoop::Loop || (state.loop == StateLoop::Clip && clipLoops);
    // The cycle is 1 second when there is no clip or it has no length, so callers can divide by
    // it, and an exit time of 0.5 then means half a second.
    return {length > 0 ? static_cast<double>(length) : 1.0, length, loop};
}

namespace {

// A frame that steps over more passes than this (a tiny clip at a huge speed) fires the
// events of the last ones only.
constexpr double kMaxPassesPerStep = 1000;

// The stretch of state time one advance covered.
struct Span {
    double from;
    double to;
    bool inclusive;  // `from` itself belongs to the span (the state was just entered)
    // Open at the start and closed at the end, so an event exactly on a frame boundary fires in
    // one step and not again in the next; a fresh state includes its start, or an event at time 0
    // would be lost.
    bool Contains(double t) const { return (inclusive ? t >= from : t > from) && t <= to; }
};

Span AdvancePlayback(const AnimatorRuntime& rt, const CompiledState& state, Playback& p,
                     float delta) {
    float speed = state.speed;
    if (state.speedParameter >= 0)
        speed *= rt.parameters[static_cast<size_t>(state.speedParameter)].number;
    // Time never runs backwards, and a step that is not a finite number (a NaN or an
    // infinite speed) holds the state where it is: an infinite state time has no place
    // in a looping clip's cycle.
    double advance = static_cast<double>(delta) * speed;
    if (!(advance > 0 && std::isfinite(advance))) advance = 0;
    const Span span{p.time, p.time + advance, p.fresh};
    p.time = span.to;
    p.fresh = false;
    return span;
}

void CollectEvents(const AnimatorRuntime& rt, const CompiledState& state, const Span& span,
                   ObjectId animator, std::vector<PendingEvent>& out) {
    if (state.clip < 0) return;
    const std::shared_ptr<const CompiledClip>& clip = rt.clips[static_cast<size_t>(state.clip)];
    if (!clip || clip->events.empty()) return;
    const StateTiming timing = TimingOf(rt, state);
    if (!timing.loop) {
        for (const CompiledEvent& e : clip->events)
            if (span.Contains(e.time)) out.push_back({animator, clip, &e});
        return;
    }
    const double last = std::floor(span.to / timing.cycle);
    // Starts at the pass that `from` lies in, as its tail may still hold events. With a 2 second
    // cycle and a step from 1.9 to 4.1, passes 0 to 2 are tried and an event at 0.5 fires once, at
    // 2.5.
    const double first = std::max(std::floor(span.from / timing.cycle), last - kMaxPassesPerStep);
    for (double pass = first; pass <= last; ++pass) {
        const double start = pass * timing.cycle;
        for (const CompiledEvent& e : clip->events)
            if (span.Contains(start + e.time)) out.push_back({animator, clip, &e});
    }
}

bool ExitTimeReached(const CompiledTransition& t, const Span& span, const StateTiming& timing) {
    if (!t.hasExitTime) return true;
    const double from = span.from / timing.cycle;
    const double to = span.to / timing.cycle;
    const double exit = t.exitTime;
    // Without looping, time keeps growing past the end, so the exit point stays reached and the
    // transition can wait for its conditions.
    if (!timing.loop) return to >= exit;
    // The first point exit + k (k = 0, 1, ...) not yet behind us must lie within the step.
    const double k =
        std::max(0.0, span.inclusive ? std::ceil(from - exit) : std::floor(from - exit) + 1);
    // With exit 0.75, a step from 0.7 to 0.8 passes at k = 0; the next, from 0.8 to 0.9, needs
    // 1.75 and fails, so conditions must hold in the very step that crosses the point.
    return exit + k <= to;
}

bool IsInt(const AnimatorRuntime& rt, const CompiledCondition& c) {
    return rt.controller->parameters[static_cast<size_t>(c.parameter)].type ==
           AnimatorParameterType::Int;
}

float NumberOf(const AnimatorRuntime& rt, const CompiledCondition& c, const ParameterValue& v) {
    return IsInt(rt, c) ? static_cast<float>(v.integer) : v.number;
}

bool EqualsThreshold(const AnimatorRuntime& rt, const CompiledCondition& c,
                     const ParameterValue& v) {
    return IsInt(rt, c) ? v.integer == static_cast<int>(std::lround(c.threshold))
                        : v.number == c.threshold;
}

// Each mode reads only what it compares: the flag tests, the most common, skip the
// parameter's type and the rounding of the threshold.
bool ConditionHolds(const AnimatorRuntime& rt, const CompiledCondition& c) {
    const ParameterValue& v = rt.parameters[static_cast<size_t>(c.parameter)];
    switch (c.mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::Trigger:
            return v.flag;
        case AnimatorConditionMode::IfNot:
            return !v.flag;
        case AnimatorConditionMode::Greater:
            return NumberOf(rt, c, v) > c.threshold;
        case AnimatorConditionMode::Less:
            return NumberOf(rt, c, v) < c.threshold;
        case AnimatorConditionMode::Equals:
            return EqualsThreshold(rt, c, v);
        case AnimatorConditionMode::NotEquals:
            return !EqualsThreshold(rt, c, v);
    }
    return false;
}

bool CanTake(const AnimatorRuntime& rt, const CompiledTransition& t, const Span& span,
             const StateTiming& timing) {
    if (!ExitTimeReached(t, span, timing)) return false;
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [&](const CompiledCondition& c) { return ConditionHolds(rt, c); });
}

const CompiledTransition* ChooseTransition(const AnimatorRuntime& rt, const CompiledLayer& layer,
                                           int current, const Span& span,
                                           const StateTiming& timing) {
    for (const CompiledTransition& t : layer.anyStateTransitions) {
        // Without this, an any-state transition whose condition stays true would restart its own
        // target on every step.
        if (t.to == current && !t.canTransitionToSelf) continue;
        if (CanTake(rt, t, span, timing)) return &t;
    }
    for (const CompiledTransition& t : layer.states[static_cast<size_t>(current)].transitions)
        if (CanTake(rt, t, span, timing)) return &t;
    return nullptr;
}

}  // namespace

void EnterState(LayerRuntime& layer, int state, double time) {
    layer.current = {state, time, true};
    layer.fading = false;
    layer.previousFrozen = false;
}

void StartTransition(LayerRuntime& layer, int state, float duration) {
    if (duration <= 0) return EnterState(layer, state, 0);
    if (layer.fading) {
        // Interrupted mid-fade: fade on from the blend the layer showed last frame.
        layer.frozenValues = layer.values;
        layer.frozenCoverage = layer.coverage;
        layer.previousFrozen = true;
    } else {
        // Copied before current is overwritten below; the old state plays on from its present time
        // while it fades.
        layer.previous = layer.current;
        layer.previousFrozen = false;
    }
    layer.current = {state, 0, true};
    layer.fading = true;
    layer.fadeElapsed = 0;
    layer.fadeDuration = duration;
}

void StepLayer(AnimatorRuntime& rt, size_t index, float delta, ObjectId animator,
               std::vector<PendingEvent>& events) {
    const CompiledLayer& layer = rt.controller->layers[index];
    LayerRuntime& run = rt.layers[index];
    if (run.current.state < 0) return;
    // A layer without weight still advances and changes state; only its events are dropped.
    const bool fires = run.weight > 0;
    if (run.fading) {
        if (!run.previousFrozen) {
            const CompiledState& old = layer.states[static_cast<size_t>(run.previous.state)];
            const Span span = AdvancePlayback(rt, old, run.previous, delta);
            if (fires) CollectEvents(rt, old, span, animator, events);
        }
        run.fadeElapsed += delta;
        // Ending the fade before transitions are chosen lets one that starts in this step fade
        // from the live current state instead of a frozen pose.
        if (run.fadeElapsed >= run.fadeDuration) run.fading = run.previousFrozen = false;
    }
    const CompiledState& state = layer.states[static_cast<size_t>(run.current.state)];
    const Span span = AdvancePlayback(rt, state, run.current, delta);
    if (fires) CollectEvents(rt, state, span, animator, events);

    const CompiledTransition* t =
        ChooseTransition(rt, layer, run.current.state, span, TimingOf(rt, state));
    if (!t) return;
    // Only the transition taken uses up its triggers. Parameters are shared by the layers, so a
    // layer stepped later sees them cleared.
    for (const CompiledCondition& c : t->conditions)
        if (c.consumesTrigger) rt.parameters[static_cast<size_t>(c.parameter)].flag = false;
    StartTransition(run, t->to, t->duration);
}

}  // namespace engine::animation
