#pragma once
// Turns the canvases of a world into a draw list, and finds the graphics under a point.

#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiSystem.hpp"

#include <vector>

namespace engine::ui {

/// Rebuilds `out` from canvases in drawing order.
void BuildDrawList(const std::vector<Canvas*>& canvases, UiDrawList& out);
/// Raycast-target graphics under a screen point, topmost first, over the screen canvases
/// of `canvases` (given in drawing order).
std::vector<UiRaycastHit> Raycast(const std::vector<Canvas*>& canvases, Vector2 screenPixels);

}  // namespace engine::ui
