/*
 * Turns the authored curves and events of a clip into the checked, time-sorted form that playback
 * reads, and describes the clip's fields to the type system. The load check, OnEnabled and the
 * lazy Compiled all go through CompileClip, which handles curves first, then events, then the
 * length that depends on both. A bad curve or event is reported and dropped while the rest of the
 * clip is kept. Recompiling a clip that already had a prepared form also raises a revision counter
 * shared by all clips.
 */
#include "engine/animation/AnimationClip.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "CompileProblems.hpp"
#include "CompiledClip.hpp"
#include "engine/core/Log.hpp"

namespace engine {

void AnimationBinding::Describe(TypeBuilder<AnimationBinding>& t) {
    t.Field("path", &AnimationBinding::path, "object path from the animator's object");
    t.Field("component", &AnimationBinding::component, "component type name, or Transform");
    t.Field("field", &AnimationBinding::field, "field name, or a Transform channel");
}

void AnimationKey::Describe(TypeBuilder<AnimationKey>& t) {
    t.Field("time", &AnimationKey::time, "seconds");
    t.Field("value", &AnimationKey::value, "1 to 4 numbers");
}

void AnimationCurve::Describe(TypeBuilder<AnimationCurve>& t) {
    t.Field("binding", &AnimationCurve::binding);
    t.Field("interpolation", &AnimationCurve::interpolation);
    t.Field("keys", &AnimationCurve::keys);
}

void AnimationEvent::Describe(TypeBuilder<AnimationEvent>& t) {
    t.Field("time", &AnimationEvent::time, "seconds");
    t.Field("operation", &AnimationEvent::operation);
    t.Field("argument", &AnimationEvent::argument);
    t.Field("intValue", &AnimationEvent::intValue);
    t.Field("floatValue", &AnimationEvent::floatValue);
    t.Field("stringValue", &AnimationEvent::stringValue);
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
    t.Field("length", &AnimationClip::length, "seconds; 0 = up to the last key or event");
    t.Field("loop", &AnimationClip::loop);
    t.Field("curves", &AnimationClip::curves);
    t.Field("events", &AnimationClip::events);
    // What playback would log as errors refuses the clip when it is loaded.
    t.Check([](const AnimationClip& clip, CheckReport& report) {
        // Runs a full compile only for the problems it reports; the compiled result is thrown
        // away.
        animation::CompileClip(clip, animation::CompileProblems(report));
    });
}

AnimationClip::AnimationClip() = default;
AnimationClip::~AnimationClip() = default;

void AnimationClip::OnEnabled() {
    // Must be read before `compiled_` is replaced. The first compile raises no revision, since no
    // earlier form was handed out; a form made lazily by Compiled does count as in use.
    const bool inUse = compiled_ != nullptr;
    compiled_ = animation::CompileClip(*this);
    if (inUse) animation::BumpAssetRevision();
}

std::shared_ptr<const animation::CompiledClip> AnimationClip::Compiled() const {
    if (!compiled_) compiled_ = animation::CompileClip(*this);
    return compiled_;
}

std::string AnimationClip::DisplayName() const {
    if (!Path().empty()) return Path();
    if (!Name().empty()) return Name();
    return "(unnamed clip)";
}

namespace animation {
namespace {

// One counter for every clip: a changed value says that something was recompiled, not which asset.
uint64_t gAssetRevision = 1;

struct TransformChannel {
    std::string_view field;
    Channel channel;
    int dimension;
};
constexpr TransformChannel kTransformChannels[] = {
    {"localPosition", Channel::LocalPosition, 3},
    {"localRotation", Channel::LocalRotation, 4},
    {"localEulerAngles", Channel::LocalEulerAngles, 3},
    {"localScale", Channel::LocalScale, 3},
};

// Fills in the channel and the count of numbers per key. Returns false, after reporting, when the
// binding is incomplete or names an unknown Transform channel.
bool ResolveChannel(const std::string& clipName, size_t index, const AnimationCurve& curve,
                    CompiledCurve& out, const CompileProblems& problems) {
    const AnimationBinding& b = curve.binding;
    const std::string place = fmt::format("curves[{}].binding", index);
    if (b.component.empty() || b.field.empty()) {
        constexpr std::string_view kWhat = "the binding needs a component and a field";
        problems.Error(place, kWhat,
                       fmt::format("clip '{}', curve {}: {}", clipName, index, kWhat));
        return false;
    }
    if (b.component != "Transform") {
        out.channel = Channel::Field;
        // The component type is not looked up here, so the first key sets the dimension. With no
        // keys it is 0, which CompileCurve catches as an empty curve before it checks the range.
        out.dimension = curve.keys.empty() ? 0 : static_cast<int>(curve.keys.front().value.size());
        return true;
    }
    for (const TransformChannel& c : kTransformChannels) {
        if (c.field != b.field) continue;
        out.channel = c.channel;
        out.dimension = c.dimension;
        return true;
    }
    const std::string what = fmt::format(
        "Transform has no channel '{}' (localPosition, localRotation, localEulerAngles, "
        "localScale)",
        b.field);
    problems.Error(place + ".field", what,
                   fmt::format("clip '{}', curve {}: {}", clipName, index, what));
    return false;
}

// Neighbouring quaternion keys on opposite hemispheres would interpolate the long way.
void AlignQuaternions(CompiledCurve& c) {
    for (size_t k = 1; k < c.times.size(); ++k) {
        float* prev = &c.values[(k - 1) * 4];
        float* q = &c.values[k * 4];
        if (prev[0] * q[0] + prev[1] * q[1] + prev[2] * q[2] + prev[3] * q[3] < 0)
            for (int d = 0; d < 4; ++d) q[d] = -q[d];
    }
}

// Monotone auto tangents: flat at the ends and at extremes, and limited so a segment
// never overshoots its keys.
void ComputeTangents(CompiledCurve& c) {
    const size_t n = c.times.size();
    const size_t dim = static_cast<size_t>(c.dimension);
    c.tangents.assign(n * dim, 0.0f);
    // Writing the bound as k + 1 < n avoids unsigned wrap-around for short curves; the first and
    // last keys keep the zero tangent assigned above.
    for (size_t k = 1; k + 1 < n; ++k) {
        const float spanBefore = c.times[k] - c.times[k - 1];
        const float spanAfter = c.times[k + 1] - c.times[k];
        // Keys that share a time would divide by zero below, so their tangents stay flat.
        if (spanBefore <= 0 || spanAfter <= 0) continue;
        for (size_t d = 0; d < dim; ++d) {
            const float before = (c.values[k * dim + d] - c.values[(k - 1) * dim + d]) / spanBefore;
            const float after = (c.values[(k + 1) * dim + d] - c.values[k * dim + d]) / spanAfter;
            // Slopes of opposite sign mean a peak or a dip, and a zero slope means a level side;
            // the tangent stays 0 in both cases.
            if (before * after <= 0) continue;
            float slope = (c.values[(k + 1) * dim + d] - c.values[(k - 1) * dim + d]) /
                          (spanBefore + spanAfter);
            // For values 0, 1, 10 at times 0, 1, 2 the slopes are 1 and 9 and the average is 5,
            // but the limit of 3 * 1 cuts the tangent to 3.
            const float limit = 3 * std::min(std::abs(before), std::abs(after));
            c.tangents[k * dim + d] = std::clamp(slope, -limit, limit);
        }
    }
}

// On false, `out` may be partly filled and the caller must discard it.
bool CompileCurve(const std::string& clipName, size_t index, const AnimationCurve& curve,
                  CompiledCurve& out, const CompileProblems& problems) {
    out.path = curve.binding.path;
    out.component = curve.binding.component;
    out.field = curve.binding.field;
    out.interpolation = curve.interpolation;
    if (!ResolveChannel(clipName, index, curve, out, problems)) return false;
    if (curve.keys.empty()) {
        problems.Warning(fmt::format("clip '{}', curve {} ({}): no keys; the curve is skipped",
                                     clipName, index, out.field));
        return false;
    }
    // Only component fields can fail here, because the Transform channels have fixed dimensions of
    // 3 or 4.
    if (out.dimension < 1 || out.dimension > 4) {
        const std::string what =
            fmt::format("a key value has 1 to 4 numbers, not {}", out.dimension);
        problems.Error(
            fmt::format("curves[{}].keys[0].value", index), what,
            fmt::format("clip '{}', curve {} ({}): {}", clipName, index, out.field, what));
        return false;
    }
    // Sorts indices rather than keys: the asset stays untouched and problems can still name the
    // key's authored position. The stable sort keeps keys of equal time in authored order.
    std::vector<size_t> order(curve.keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return curve.keys[a].time < curve.keys[b].time; });
    for (size_t k : order) {
        const AnimationKey& key = curve.keys[k];
        // One mismatched key rejects the whole curve, since the packed values rely on a fixed
        // stride.
        if (key.value.size() != static_cast<size_t>(out.dimension) || !std::isfinite(key.time)) {
            const std::string what = fmt::format("expected a finite time and {} number(s), got {}",
                                                 out.dimension, key.value.size());
            problems.Error(fmt::format("curves[{}].keys[{}]", index, k), what,
                           fmt::format("clip '{}', curve {} ({}), key {}: {}; the curve is skipped",
                                       clipName, index, out.field, k, what));
            return false;
        }
        out.times.push_back(key.time);
        // Values are packed key after key: number d of key k sits at k * dimension + d, so with 3
        // numbers key 2 starts at index 6.
        out.values.insert(out.values.end(), key.value.begin(), key.value.end());
    }
    // Alignment comes before the tangents, which would otherwise be computed from values whose
    // signs are about to flip.
    if (out.channel == Channel::LocalRotation) AlignQuaternions(out);
    if (out.interpolation == CurveInterpolation::Smooth) ComputeTangents(out);
    return true;
}

OperationArgument ArgumentOf(const AnimationEvent& e) {
    switch (e.argument) {
        case EventArgumentKind::Int:
            return e.intValue;
        case EventArgumentKind::Float:
            return e.floatValue;
        case EventArgumentKind::String:
            return e.stringValue;
        case EventArgumentKind::None:
            break;
    }
    return std::monostate{};
}

// Unlike a bad key, which costs its whole curve, a bad event is left out alone. Events at the same
// time keep their authored order through the stable sort.
void CompileEvents(const AnimationClip& clip, CompiledClip& out, const CompileProblems& problems) {
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const AnimationEvent& e = clip.events[i];
        if (e.operation.empty() || !std::isfinite(e.time)) {
            constexpr std::string_view kWhat = "needs an operation and a finite time";
            problems.Error(fmt::format("events[{}]", i), kWhat,
                           fmt::format("clip '{}', event {}: {}", out.name, i, kWhat));
            continue;
        }
        out.events.push_back({e.time, e.operation, ArgumentOf(e)});
    }
    std::stable_sort(
        out.events.begin(), out.events.end(),
        [](const CompiledEvent& a, const CompiledEvent& b) { return a.time < b.time; });
}

}  // namespace

uint64_t AssetRevision() {
    return gAssetRevision;
}
void BumpAssetRevision() {
    ++gAssetRevision;
}

std::shared_ptr<const CompiledClip> CompileClip(const AnimationClip& clip) {
    return CompileClip(clip, CompileProblems());
}

std::shared_ptr<const CompiledClip> CompileClip(const AnimationClip& clip,
                                                const CompileProblems& problems) {
    auto out = std::make_shared<CompiledClip>();
    out->name = clip.DisplayName();
    out->loop = clip.loop;
    float lastTime = 0;
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        CompiledCurve curve;
        if (!CompileCurve(out->name, i, clip.curves[i], curve, problems)) continue;
        // A curve that compiled has at least one key and its times are sorted, so back() exists
        // and is the latest. Skipped curves do not affect the length.
        lastTime = std::max(lastTime, curve.times.back());
        out->curves.push_back(std::move(curve));
    }
    CompileEvents(clip, *out, problems);
    if (!out->events.empty()) lastTime = std::max(lastTime, out->events.back().time);
    // A positive finite length wins even when keys run past it: with the last key at 3 s, a length
    // of 2 gives 2 and a length of 0 gives 3. As `lastTime` starts at 0, the result is never
    // negative.
    out->length = clip.length > 0 && std::isfinite(clip.length) ? clip.length : lastTime;
    for (CompiledEvent& e : out->events) {
        if (e.time >= 0 && e.time <= out->length) continue;
        problems.Warning(
            fmt::format("clip '{}': event '{}' at {} s lies outside 0..{} s; moved to the edge",
                        out->name, e.operation, e.time, out->length));
        // With a length of 2, an event at 2.5 moves to 2 and one at -0.5 moves to 0. Clamping
        // cannot reorder events, so the list stays sorted without another pass.
        e.time = std::clamp(e.time, 0.0f, out->length);
    }
    return out;
}

}  // namespace animation
}  // namespace engine
