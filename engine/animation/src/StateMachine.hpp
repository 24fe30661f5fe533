#pragma once
// One layer's state machine: advancing state time, collecting the events that playback
// passes, and choosing and starting transitions.

#include <vector>

#include "AnimatorRuntime.hpp"

namespace engine::animation {

/// Jumps straight to a state at `time` seconds, ending any cross-fade.
void EnterState(LayerRuntime& layer, int state, double time);
/// Starts a cross-fade to the state from its beginning (at once when `duration` is 0).
void StartTransition(LayerRuntime& layer, int state, float duration);
/// Advances layer `index` by `deltaSeconds` of animator time, appends the events passed
/// (when the layer has weight) and takes at most one transition.
void StepLayer(AnimatorRuntime& rt, size_t index, float deltaSeconds, ObjectId animator,
               std::vector<PendingEvent>& events);

}  // namespace engine::animation
