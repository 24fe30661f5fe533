// The animator's layer and state access: weights, Play, CrossFade and state queries.
#include <algorithm>
#include <cmath>

#include "AnimatorRuntime.hpp"
#include "StateMachine.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

using animation::AnimatorRuntime;

namespace {

// Turns a layer number into its runtime state, or null when it is out of range. The negative test
// comes before the cast, since -1 as a size_t would be a huge index. The warning key includes the
// number, so each bad index is logged once per animator.
animation::LayerRuntime* LayerAt(const Animator& self, AnimatorRuntime& rt, int layer) {
    if (layer >= 0 && static_cast<size_t>(layer) < rt.layers.size())
        return &rt.layers[static_cast<size_t>(layer)];
    if (rt.FirstTime(fmt::format("layer {}", layer)))
        Log::Warningf("animation", "animator on '{}' has no layer {}", self.Owner().Name(), layer);
    return nullptr;
}

// Indexes the controller's layers unchecked, so callers first pass the same number through
// LayerAt. A negative result means the name is unknown and has been logged once for that layer and
// name.
int FindState(const Animator& self, AnimatorRuntime& rt, int layer, std::string_view state) {
    const int index = rt.controller->layers[static_cast<size_t>(layer)].FindState(state);
    if (index < 0 && rt.FirstTime(fmt::format("state {} {}", layer, state)))
        Log::Warningf("animation", "animator on '{}': layer {} has no state '{}'",
                      self.Owner().Name(), layer, state);
    return index;
}

}  // namespace

int Animator::LayerCount() const {
    return static_cast<int>(Runtime().layers.size());
}

// Gives -1 when no controller is prepared or no name matches; of two layers with the same name,
// the first is found.
int Animator::FindLayer(std::string_view name) const {
    const AnimatorRuntime& rt = Runtime();
    if (!rt.controller) return -1;
    for (size_t i = 0; i < rt.controller->layers.size(); ++i)
        if (rt.controller->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // NaN is handled apart because std::clamp would let it through, and it would then spread into
    // every blended value.
    if (auto* run = LayerAt(*this, Runtime(), layer))
        run->weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    const auto* run = LayerAt(*this, Runtime(), layer);
    return run ? run->weight : 0.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    AnimatorRuntime& rt = Runtime();
    auto* run = LayerAt(*this, rt, layer);
    if (!run) return;
    const int index = FindState(*this, rt, layer, state);
    if (index < 0) return;
    const auto& compiled =
        rt.controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(index)];
    // A negative or non-finite start becomes 0. The rest is scaled by the length of one pass: 0.5
    // on a 2 second state enters at 1 second.
    const double start = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0;
    animation::EnterState(*run, index, start * animation::TimingOf(rt, compiled).cycle);
}

void Animator::CrossFade(std::string_view state, float durationSeconds, int layer) {
    AnimatorRuntime& rt = Runtime();
    auto* run = LayerAt(*this, rt, layer);
    if (!run) return;
    const int index = FindState(*this, rt, layer, state);
    // An unknown state leaves the layer playing as it was, and a non-finite duration is replaced
    // by 0.
    if (index >= 0)
        animation::StartTransition(*run, index,
                                   std::isfinite(durationSeconds) ? durationSeconds : 0);
}

// Out-of-range layers give an empty name without a log line, unlike the calls that go through
// LayerAt. The view points into the compiled controller's own string, so it must not be kept after
// that controller is released.
std::string_view Animator::CurrentStateName(int layer) const {
    const AnimatorRuntime& rt = Runtime();
    if (layer < 0 || static_cast<size_t>(layer) >= rt.layers.size()) return {};
    const int state = rt.layers[static_cast<size_t>(layer)].current.state;
    if (state < 0) return {};
    return rt.controller->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(state)]
        .name;
}

bool Animator::IsInState(std::string_view state, int layer) const {
    const std::string_view current = CurrentStateName(layer);
    // Without the empty check, asking for an empty name would be true whenever nothing is playing.
    return !current.empty() && current == state;
}

float Animator::NormalizedTime(int layer) const {
    const AnimatorRuntime& rt = Runtime();
    if (layer < 0 || static_cast<size_t>(layer) >= rt.layers.size()) return 0;
    const animation::Playback& p = rt.layers[static_cast<size_t>(layer)].current;
    if (p.state < 0) return 0;
    const auto& state =
        rt.controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    // Time keeps growing over loop passes, so the result can exceed 1: 5 seconds into a 2 second
    // state gives 2.5.
    return static_cast<float>(p.time / animation::TimingOf(rt, state).cycle);
}

bool Animator::IsInTransition(int layer) const {
    const AnimatorRuntime& rt = Runtime();
    return layer >= 0 && static_cast<size_t>(layer) < rt.layers.size() &&
           rt.layers[static_cast<size_t>(layer)].fading;
}

}  // namespace engine
