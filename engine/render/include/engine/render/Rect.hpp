#pragma once
/// Rect: an axis-aligned rectangle in 2D (screen pixels with the origin at the bottom
/// left, or texture coordinates in [0, 1]). A plain value type; copy freely.

#include <algorithm>

#include "engine/math/Vector2.hpp"

namespace engine {

struct Rect {
    float x = 0, y = 0;           ///< the bottom-left corner
    float width = 0, height = 0;  ///< never negative for a rectangle that covers anything

    static constexpr Rect FromMinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
    /// Inclusive of the bottom and left edges, exclusive of the top and right ones, so
    /// rectangles that tile the screen never both contain a point.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    /// The overlap; an empty rectangle (width or height 0) when they do not overlap.
    static constexpr Rect Intersection(const Rect& a, const Rect& b) {
        const float left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
        const float right = std::min(a.x + a.width, b.x + b.width);
        const float top = std::min(a.y + a.height, b.y + b.height);
        return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
    }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace engine
