#include <algorithm>

#include "CompiledClip.hpp"

namespace engine::animation {
namespace {

void CopyKey(const CompiledCurve& c, size_t key, float* out) {
    const float* v = c.values.data() + key * static_cast<size_t>(c.dimension);
    for (int d = 0; d < c.dimension; ++d) out[d] = v[d];
}

}  // namespace

void SampleCurve(const CompiledCurve& c, float time, float* out, uint32_t& keyHint) {
    const size_t n = c.times.size();
    // Written so that a NaN time reads the first key: every comparison with it is false,
    // and the search below would otherwise land one key past the end.
    if (!(time > c.times.front())) return CopyKey(c, 0, out);
    if (time >= c.times.back()) return CopyKey(c, n - 1, out);
    // Exactly one key k has times[k] <= time < times[k + 1]; the hint is kept only when
    // it is that key, so the search below is skipped without changing which key is used.
    size_t key = keyHint;
    if (!(key + 1 < n && c.times[key] <= time && time < c.times[key + 1])) {
        key = static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), time) -
                                  c.times.begin()) -
              1;
        keyHint = static_cast<uint32_t>(key);
    }
    const size_t next = key + 1;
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
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    const float* ma = c.tangents.data() + key * dim;
    const float* mb = ma + dim;
    for (size_t d = 0; d < dim; ++d)
        out[d] = h00 * a[d] + h10 * span * ma[d] + h01 * b[d] + h11 * span * mb[d];
}

}  // namespace engine::animation
