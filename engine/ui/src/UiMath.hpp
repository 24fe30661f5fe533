#pragma once
// 2D affine maps taken from the engine's 4x4 matrices: interface elements live in a plane,
// so hit tests and clip bounds only need the xy part, and inverting that part stays exact
// where a 4x4 inverse would lose precision or fail on a flat (z-scaled) matrix.

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/UiGeometry.hpp"

#include <array>
#include <optional>

namespace engine::ui {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty

    static Affine2 From(const Matrix4x4& m) {
        return {m(0, 0), m(1, 0), m(0, 1), m(1, 1), m(0, 3), m(1, 3)};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Empty when the map squashes the plane to a line or a point (a zero scale).
    std::optional<Affine2> Inverse() const {
        const float det = a * d - b * c;
        if (!(det > 1e-12f || det < -1e-12f)) return std::nullopt;
        const float inv = 1.0f / det;
        Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

inline std::array<Vector2, 4> Corners(const UiRect& r) {
    return {Vector2{r.XMin(), r.YMin()}, Vector2{r.XMax(), r.YMin()}, Vector2{r.XMax(), r.YMax()},
            Vector2{r.XMin(), r.YMax()}};
}

/// Axis-aligned bounds of a rectangle carried through a map.
inline UiRect MappedBounds(const Affine2& map, const UiRect& r) {
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
    for (Vector2 corner : Corners(r)) {
        const Vector2 p = map.Apply(corner);
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return UiRect::FromMinMax(lo, hi);
}

}  // namespace engine::ui

namespace engine::ui {

/// Clamp01 that also maps NaN (a corrupt data file, a 0/0 in game code) to 0.
inline float SafeClamp01(float value) {
    return value >= 0 ? (value <= 1 ? value : 1) : 0;
}

}  // namespace engine::ui
