/*
 * Evaluates a prepared curve by finding the keys on either side of a time and holding, linearly
 * interpolating or cubically blending them, with no state kept between calls.
 */
#include <algorithm>

#include "CompiledClip.hpp"

namespace engine::animation {
namespace {

void CopyKey(const CompiledCurve& c, size_t key, float* out) {
    const float* v = c.values.data() + key * static_cast<size_t>(c.dimension);
    for (int d = 0; d < c.dimension; ++d) out[d] = v[d];
}

}  // namespace

void SampleCurve(const CompiledCurve& c, float time, float* out) {
    const size_t n = c.times.size();
    // Handling both ends first leaves the search a key on each side. The curve needs at least one
    // key, and its times must be sorted.
    if (time <= c.times.front()) return CopyKey(c, 0, out);
    if (time >= c.times.back()) return CopyKey(c, n - 1, out);
    // Keys are few (tens at most); the search is cheaper than keeping a cursor per state.
    const size_t next = static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), time) -
                                            c.times.begin());
    const size_t key = next - 1;
    if (c.interpolation == CurveInterpolation::Constant) return CopyKey(c, key, out);

    const float t0 = c.times[key];
    const float span = c.times[next] - t0;
    const float u = (time - t0) / span;
    const size_t dim = static_cast<size_t>(c.dimension);
    const float* a = c.values.data() + key * dim;
    const float* b = a + dim;
    if (c.interpolation == CurveInterpolation::Linear) {
        for (size_t d = 0; d < dim; ++d) out[d] = a[d] + (b[d] - a[d]) * u;
        return;
    }
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Cubic Hermite weights: at u = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    const float* ma = c.tangents.data() + key * dim;
    const float* mb = ma + dim;
    // Tangents are slopes per second, while u runs from 0 to 1, so they are multiplied by the
    // span.
    for (size_t d = 0; d < dim; ++d)
        out[d] = h00 * a[d] + h10 * span * ma[d] + h01 * b[d] + h11 * span * mb[d];
}

}  // namespace engine::animation
