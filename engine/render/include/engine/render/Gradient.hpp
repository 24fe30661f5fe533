#pragma once
/// Gradient: a colour that varies over t in [0, 1], given by keys sorted by time and
/// interpolated linearly (particle colour over lifetime, trail and line colours). A
/// plain value type held by value in component fields.

#include <vector>

#include "engine/core/TypeDescription.hpp"
#include "engine/math/Color.hpp"

namespace engine {

struct GradientKey {
    WHIRL_RECORD(GradientKey)
    float time = 0;  ///< position in [0, 1]
    Color color = Color::White();
    static void Describe(TypeBuilder<GradientKey>& t) {
        t.Field("time", &GradientKey::time);
        t.Field("color", &GradientKey::color);
    }
};

struct Gradient {
    WHIRL_RECORD(Gradient)
    /// Need not be sorted; keys are read in time order. No keys reads as white, one key
    /// as that colour everywhere.
    std::vector<GradientKey> keys;

    Gradient() = default;
    Gradient(Color start, Color end) : keys{{0.0f, start}, {1.0f, end}} {}
    /// A constant colour.
    explicit Gradient(Color color) : keys{{0.0f, color}} {}

    /// t is clamped to [0, 1]; before the first key the first key's colour holds, after
    /// the last the last's.
    Color Evaluate(float t) const;

    static void Describe(TypeBuilder<Gradient>& t) { t.Field("keys", &Gradient::keys); }
};

}  // namespace engine
