#pragma once
// Turning the layers' states into one pose and writing it to the bound targets.

#include "AnimatorRuntime.hpp"

namespace engine::animation {

/// Samples every layer's playing states, blends layers in order and writes the result.
void EvaluatePose(AnimatorRuntime& rt);

}  // namespace engine::animation
