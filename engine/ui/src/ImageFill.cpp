/*
 * Builds the quads for partly filled and nine-sliced pictures. Each function appends to the
 * caller's list and cuts positions and texture coordinates in the same proportions, so a fill
 * uncovers the picture instead of squeezing it. The radial fill works in a square from -1 to 1 and
 * maps the result onto the rectangle at the end.
 */
#include "ImageFill.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

const UiRect kFullUv{0, 0, 1, 1};

/// Where a ray from the centre of the square [-1,1]^2 at `degrees` meets its edge.
Vector2 SquareEdge(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    // Dividing by the larger component pushes the point from the unit circle out to the square: 45
    // degrees gives (1, 1). That component is at least about 0.707, so the division is always
    // defined.
    const float m = std::max(std::abs(c), std::abs(s));
    return {c / m, s / m};
}

// Angles grow counterclockwise from the right, with y pointing up.
float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Right:
            return 0;
        case FillOrigin::Top:
            return 90;
        case FillOrigin::Left:
            return 180;
        case FillOrigin::Bottom:
            return 270;
    }
    return 0;
}

}  // namespace

void AddBarFill(const UiRect& rect, FillMethod method, FillOrigin origin, float amount, Color color,
                UiTexture texture, std::vector<UiLocalQuad>& out) {
    UiRect area = rect, uv = kFullUv;
    // Right and Top fill from the far end; the other origins from the near end.
    const bool fromFar = origin == FillOrigin::Right || origin == FillOrigin::Top;
    if (method == FillMethod::Horizontal) {
        area.width = rect.width * amount;
        uv.width = amount;
        if (fromFar) {
            // Filling 0.25 of a width of 100 from the right draws the last 25 units with u from
            // 0.75 to 1.
            area.x = rect.XMax() - area.width;
            uv.x = 1 - amount;
        }
    } else {
        area.height = rect.height * amount;
        uv.height = amount;
        if (fromFar) {
            area.y = rect.YMax() - area.height;
            uv.y = 1 - amount;
        }
    }
    out.push_back(UiLocalQuad::FromRect(area, uv, color, texture));
}

void AddRadialFill(const UiRect& rect, FillOrigin origin, bool clockwise, float amount, Color color,
                   UiTexture texture, std::vector<UiLocalQuad>& out) {
    // Angles are measured in the rectangle squashed to a square, so a quarter of the
    // amount always reaches a corner, however wide or tall the rectangle is.
    const float start = StartAngle(origin), sweep = 360.0f * amount;
    // Keeps from <= to in both directions. Clockwise from Top with an amount of 0.25 covers 0 to
    // 90 degrees.
    const float from = clockwise ? start - sweep : start;
    const float to = clockwise ? start : start + sweep;
    const Vector2 center = rect.Center();
    const auto place = [&](Vector2 square) {
        return Vector2{center.x + square.x * rect.width * 0.5f,
                       center.y + square.y * rect.height * 0.5f};
    };
    const auto uvOf = [](Vector2 square) {
        return Vector2{(square.x + 1) * 0.5f, (square.y + 1) * 0.5f};
    };
    constexpr float kTiny = 1e-4f;
    // The sweep may start as low as -360 and end as high as 630, so the four quarters are tried
    // one turn back and one turn ahead as well.
    for (float shift : {-360.0f, 0.0f, 360.0f}) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            const float q0 = static_cast<float>(quarter) * 90.0f + shift;
            const float lo = std::max(from, q0), hi = std::min(to, q0 + 90.0f);
            if (hi - lo <= kTiny) continue;
            // A wedge that spans its quarter's diagonal needs the square's corner as a vertex, or
            // the edge would cut across it. Otherwise b is repeated and the quad collapses to a
            // triangle. A sweep of 135 degrees gives one full quarter and one such triangle.
            const float cornerAngle = q0 + 45.0f;
            const Vector2 a = SquareEdge(lo), b = SquareEdge(hi);
            const Vector2 corner =
                lo < cornerAngle && cornerAngle < hi ? SquareEdge(cornerAngle) : b;
            UiLocalQuad quad;
            const std::array<Vector2, 4> square{Vector2{0, 0}, a, corner, b};
            for (size_t i = 0; i < 4; ++i) {
                quad.positions[i] = place(square[i]);
                quad.uvs[i] = uvOf(square[i]);
            }
            quad.color = color;
            quad.texture = texture;
            out.push_back(quad);
        }
    }
}

void AddSliced(const UiRect& rect, float border, float uvBorder, Color color, UiTexture texture,
               std::vector<UiLocalQuad>& out) {
    // Corners shrink together when the rectangle is too small to hold two of them.
    const float fit = std::min({1.0f, rect.width / std::max(2 * border, 1e-6f),
                                rect.height / std::max(2 * border, 1e-6f)});
    // A border of 16 in a rectangle 20 wide and 100 tall gives a fit of 20 / 32 = 0.625, so each
    // corner is 10 units on both axes and stays undistorted.
    const float bx = border * std::max(fit, 0.0f), by = bx;
    const float xs[4] = {rect.XMin(), rect.XMin() + bx, rect.XMax() - bx, rect.XMax()};
    const float ys[4] = {rect.YMin(), rect.YMin() + by, rect.YMax() - by, rect.YMax()};
    const float us[4] = {0, uvBorder, 1 - uvBorder, 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const UiRect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // Drops strips that have no area: when two corners use up the whole width the middle
            // column vanishes, and with a border of 0 only the centre cell remains.
            if (cell.width <= 0 || cell.height <= 0) continue;
            const UiRect uv{us[col], us[row], us[col + 1] - us[col], us[row + 1] - us[row]};
            out.push_back(UiLocalQuad::FromRect(cell, uv, color, texture));
        }
    }
}

}  // namespace engine::ui
