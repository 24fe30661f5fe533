#pragma once
// Geometry of filled images: a bar cut along one axis, or a wedge swept about the centre.

#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

#include <vector>

namespace engine::ui {

/// The part of `rect` a bar filled to `amount` covers, with matching texture coordinates.
void AddBarFill(const UiRect& rect, FillMethod method, FillOrigin origin, float amount, Color color,
                UiTexture texture, std::vector<UiLocalQuad>& out);
/// A wedge from `origin` sweeping `amount` of a full turn; at most four quads, one per
/// quarter, so texture coordinates stay linear in position.
void AddRadialFill(const UiRect& rect, FillOrigin origin, bool clockwise, float amount, Color color,
                   UiTexture texture, std::vector<UiLocalQuad>& out);
/// Nine quads keeping corners of `border` canvas units (uv border `uvBorder`) unstretched.
void AddSliced(const UiRect& rect, float border, float uvBorder, Color color, UiTexture texture,
               std::vector<UiLocalQuad>& out);

}  // namespace engine::ui
