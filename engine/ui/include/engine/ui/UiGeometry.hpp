#pragma once
/// Plain value types of interface layout: rectangles, padding, axes and the nine-way
/// alignment used by text and layout groups. Rectangles are in canvas units unless a
/// name says Pixels; y grows upwards (origin at the bottom left), as on screen.

#include "engine/core/TypeDescription.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

/// An axis-aligned rectangle: its bottom-left corner and its size.
struct UiRect {
    WHIRL_RECORD(UiRect)
    static void Describe(TypeBuilder<UiRect>& t);

    float x = 0, y = 0, width = 0, height = 0;

    static constexpr UiRect FromMinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included on the minimum side, excluded on the maximum side, so two
    /// rectangles that share an edge never both contain a point on it.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    /// The overlap of two rectangles; zero-sized (at the nearer corner) when apart.
    static UiRect Intersect(const UiRect& a, const UiRect& b);
    /// The point at normalised coordinates (0,0 bottom left, 1,1 top right).
    constexpr Vector2 PointAt(Vector2 normalized) const {
        return {x + width * normalized.x, y + height * normalized.y};
    }
};

/// Space kept free inside a layout group's rectangle, in canvas units.
struct UiPadding {
    WHIRL_RECORD(UiPadding)
    static void Describe(TypeBuilder<UiPadding>& t);

    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class UiAxis { Horizontal = 0, Vertical = 1 };

/// Where content sits inside a rectangle: vertical part first, then horizontal.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// 0 for left, 0.5 for centre, 1 for right.
float HorizontalFactor(TextAnchor anchor);
/// 0 for upper, 0.5 for middle, 1 for lower (measured downwards from the top).
float VerticalFactorFromTop(TextAnchor anchor);

}  // namespace engine

WHIRL_ENUM(engine::UiAxis, {"Horizontal", engine::UiAxis::Horizontal},
           {"Vertical", engine::UiAxis::Vertical})
WHIRL_ENUM(engine::TextAnchor, {"UpperLeft", engine::TextAnchor::UpperLeft},
           {"UpperCenter", engine::TextAnchor::UpperCenter},
           {"UpperRight", engine::TextAnchor::UpperRight},
           {"MiddleLeft", engine::TextAnchor::MiddleLeft},
           {"MiddleCenter", engine::TextAnchor::MiddleCenter},
           {"MiddleRight", engine::TextAnchor::MiddleRight},
           {"LowerLeft", engine::TextAnchor::LowerLeft},
           {"LowerCenter", engine::TextAnchor::LowerCenter},
           {"LowerRight", engine::TextAnchor::LowerRight})
