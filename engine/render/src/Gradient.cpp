/*
 * Samples a colour from keys in any order: one pass finds the nearest key on each side of t, then
 * blends linearly.
 */
#include "engine/render/Gradient.hpp"

#include <algorithm>

namespace engine {

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    t = Mathf::Clamp01(t);
    // Keys are few (2-8); find the neighbours without sorting a copy.
    const GradientKey* before = nullptr;
    const GradientKey* after = nullptr;
    for (const GradientKey& k : keys) {
        // Ties differ: with two keys at 0.5, lower t blends towards the first listed, while 0.5
        // itself returns the last.
        if (k.time <= t && (!before || k.time >= before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
    }
    if (!before) return after->color;
    if (!after) return before->color;
    const float span = after->time - before->time;
    if (span <= 0) return before->color;
    return Color::Lerp(before->color, after->color, (t - before->time) / span);
}

}  // namespace engine
