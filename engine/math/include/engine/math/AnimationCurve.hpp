#pragma once
/// AnimationCurve: a float curve over time made of keyframes with tangents, evaluated
/// with cubic Hermite segments. Before the first key and after the last the curve holds
/// the end value. A value type: copy freely. Times are in whatever unit the user picks
/// (seconds for clips, a 0-1 factor for easing).

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope arriving at the key (value per unit of time)
    float outTangent = 0;  ///< slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time; keys at the same time keep their given order.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    /// 0 for an empty curve.
    float Evaluate(float time) const;
    void AddKey(Keyframe key);
    /// Sets every key's tangents from its neighbours (Catmull-Rom slopes; ends flat).
    void SmoothTangents();
    const std::vector<Keyframe>& Keys() const { return keys_; }
    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
