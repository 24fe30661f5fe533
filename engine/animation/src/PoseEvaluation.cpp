#include "PoseEvaluation.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::animation {
namespace {

float Dot4(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void Normalize4(float* q) {
    const float length = std::sqrt(Dot4(q, q));
    // Opposed rotations can sum to almost nothing; the identity stands in, since dividing by such
    // a length would give NaN or noise.
    if (length <= 1e-12f) {
        q[0] = q[1] = q[2] = 0;
        q[3] = 1;
        return;
    }
    for (int d = 0; d < 4; ++d) q[d] /= length;
}

// Adds a weighted value to a layer's running sum. Quaternions are summed on one
// hemisphere so that q and -q reinforce instead of cancelling.
void Accumulate(LayerRuntime& layer, uint32_t target, bool rotation, const float* value,
                float weight) {
    float* sum = &layer.values[target * 4];
    float& coverage = layer.coverage[target];
    // The first contribution sets the hemisphere, so the sign test waits for coverage; only the
    // value flips, and coverage still grows by the plain weight.
    const float signedWeight = rotation && coverage > 0 && Dot4(sum, value) < 0 ? -weight : weight;
    for (int d = 0; d < 4; ++d) sum[d] += signedWeight * value[d];
    coverage += weight;
}

// Quaternion::Euler(x, y, z) is the product of three turns, each a sine and a cosine of
// one angle. A turn is remade only when its angle's bits change, and the product is
// formed exactly as Euler forms it, so the result is the same to the bit.
void EulerToQuaternion(const BoundCurve& bound, float* value) {
    static const Vector3 kAxes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int a = 0; a < 3; ++a) {
        uint32_t bits;
        std::memcpy(&bits, &value[a], sizeof bits);
        if (bound.converted && bits == bound.angleBits[a]) continue;
        bound.turns[a] = Quaternion::AngleAxis(value[a], kAxes[a]);
        bound.angleBits[a] = bits;
    }
    bound.converted = true;
    const Quaternion q = bound.turns[1] * bound.turns[0] * bound.turns[2];
    value[0] = q.x, value[1] = q.y, value[2] = q.z, value[3] = q.w;
}

// fmod returns its argument unchanged when that is already within one cycle; the
// library call is skipped then.
double WrapTime(double time, double cycle) {
    return std::fabs(time) < cycle ? time : std::fmod(time, cycle);
}

void AddState(const AnimatorRuntime& rt, const CompiledLayer& layer, const Playback& playback,
              float weight, LayerRuntime& out) {
    if (weight <= 0) return;
    const CompiledState& state = layer.states[static_cast<size_t>(playback.state)];
    if (state.clip < 0) return;
    const StateTiming timing = TimingOf(rt, state);
    const double local = timing.loop ? WrapTime(playback.time, timing.cycle)
                                     : std::min(playback.time, static_cast<double>(timing.length));
    const float time = static_cast<float>(local);
    const std::vector<PoseTarget>& targets = rt.binding.targets;
    for (const BoundCurve& bound : rt.binding.clips[static_cast<size_t>(state.clip)]) {
        float value[4] = {0, 0, 0, 0};
        SampleCurve(*bound.curve, time, value, bound.key);
        if (bound.euler) EulerToQuaternion(bound, value);
        Accumulate(out, bound.target, targets[bound.target].rotation, value, weight);
    }
}

void AddFrozen(LayerRuntime& layer, const std::vector<PoseTarget>& targets, float weight) {
    if (weight <= 0 || layer.frozenCoverage.size() != targets.size()) return;
    for (uint32_t i = 0; i < targets.size(); ++i) {
        const float c = layer.frozenCoverage[i];
        // The frozen values are finished means, so multiplying by their coverage turns them back
        // into sums: coverage 0.5 at fade weight 0.4 adds 0.2.
        if (c > 0)
            Accumulate(layer, i, targets[i].rotation, &layer.frozenValues[i * 4], weight * c);
    }
}

// Turns the sums into values: a weighted mean (quaternions normalised).
void Finalize(LayerRuntime& layer, const std::vector<PoseTarget>& targets,
              const std::vector<uint32_t>& driven) {
    for (const uint32_t i : driven) {
        const float c = layer.coverage[i];
        if (c <= 0) continue;
        float* v = &layer.values[i * 4];
        if (targets[i].rotation)
            Normalize4(v);
        else
            for (int d = 0; d < 4; ++d) v[d] /= c;
        layer.coverage[i] = std::min(c, 1.0f);
    }
}

void Override(std::vector<float>& result, const LayerRuntime& layer,
              const std::vector<PoseTarget>& targets, const std::vector<uint32_t>& driven,
              uint32_t layerBit) {
    for (const uint32_t i : driven) {
        const float c = layer.coverage[i];
        if (c <= 0 || !(targets[i].layers & layerBit)) continue;
        const float a = layer.weight * c;
        float* r = &result[i * 4];
        const float* v = &layer.values[i * 4];
        if (targets[i].rotation) {
            const float sign = Dot4(r, v) < 0 ? -1.0f : 1.0f;
            for (int d = 0; d < 4; ++d) r[d] += (sign * v[d] - r[d]) * a;
            Normalize4(r);
        } else {
            for (int d = 0; d < 4; ++d) r[d] += (v[d] - r[d]) * a;
        }
    }
}

// Under one binding a layer's states only write the entries of the targets the layer
// drives, so after the buffers were cleared whole, clearing those entries is enough.
void ClearLayerPose(LayerRuntime& run, size_t n, const std::vector<uint32_t>& driven, bool whole) {
    if (whole || run.blendedAll) {
        run.blendedAll = false;
        run.values.assign(n * 4, 0.0f);
        run.coverage.assign(n, 0.0f);
        return;
    }
    for (const uint32_t i : driven) {
        std::fill_n(&run.values[i * 4], 4, 0.0f);
        run.coverage[i] = 0;
    }
}

// The targets a layer's sums may cover this evaluation: those of the playing state's
// clip, or of every state of the layer while fading. A frozen snapshot may have been
// taken under an earlier binding, so fading out of one visits every target.
const std::vector<uint32_t>& BlendedTargets(const AnimatorRuntime& rt, const CompiledLayer& layer,
                                            LayerRuntime& run,
                                            const std::vector<uint32_t>& driven) {
    static const std::vector<uint32_t> kNone;
    if (run.fading && run.previousFrozen) {
        run.blendedAll = true;
        return rt.binding.allTargets;
    }
    if (run.fading) return driven;
    const int clip = layer.states[static_cast<size_t>(run.current.state)].clip;
    return clip >= 0 ? rt.binding.clipTargets[static_cast<size_t>(clip)] : kNone;
}

}  // namespace

void EvaluatePose(AnimatorRuntime& rt) {
    const std::vector<PoseTarget>& targets = rt.binding.targets;
    const size_t n = targets.size();
    rt.result.resize(n * 4);
    for (size_t i = 0; i < n; ++i) std::copy_n(targets[i].rest, 4, &rt.result[i * 4]);
    for (size_t l = 0; l < rt.layers.size(); ++l) {
        LayerRuntime& run = rt.layers[l];
        const std::vector<uint32_t>& driven = rt.binding.layerTargets[l];
        ClearLayerPose(run, n, driven, !rt.layerPosesSized);
        if (run.weight <= 0 || run.current.state < 0) continue;
        const CompiledLayer& layer = rt.controller->layers[l];
        if (run.fading) {
            const float t = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
            if (run.previousFrozen)
                AddFrozen(run, targets, 1 - t);
            else
                AddState(rt, layer, run.previous, 1 - t, run);
            AddState(rt, layer, run.current, t, run);
        } else {
            AddState(rt, layer, run.current, 1, run);
        }
        const std::vector<uint32_t>& blended = BlendedTargets(rt, layer, run, driven);
        Finalize(run, targets, blended);
        Override(rt.result, run, targets, blended, 1u << l);
    }
    rt.layerPosesSized = true;
    for (size_t i = 0; i < n; ++i) PoseBinding::Write(targets[i], &rt.result[i * 4]);
}

}  // namespace engine::animation
