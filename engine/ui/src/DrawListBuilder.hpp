#pragma once
// Turns the canvases of a world into a draw list.

#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiSystem.hpp"

#include <vector>

namespace engine::ui {

/// Rebuilds `out` from canvases in drawing order.
void BuildDrawList(const std::vector<Canvas*>& canvases, UiDrawList& out);

}  // namespace engine::ui
