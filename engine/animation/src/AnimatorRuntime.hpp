#pragma once
// The per-animator state that the public header keeps opaque: the prepared controller
// and clips it plays, parameter values, each layer's state machine and pose buffers, and
// the pose binding.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CompiledClip.hpp"
#include "CompiledController.hpp"
#include "PoseBinding.hpp"

namespace engine {
class AnimatorController;
}

namespace engine::animation {

struct ParameterValue {
    float number = 0;   // Float
    int integer = 0;    // Int
    bool flag = false;  // Bool and Trigger
};

/// Where one state is in its playback. `fresh` marks a state just entered (or jumped
/// into): its first advance includes its start time, so events there fire.
struct Playback {
    int state = -1;
    double time = 0;  // seconds since the state began, growing across loop passes
    bool fresh = true;
};

struct LayerRuntime {
    Playback current;
    Playback previous;  // the state fading out
    bool fading = false;
    bool previousFrozen = false;  // fading out of a snapshot of an interrupted fade
    float fadeElapsed = 0;
    float fadeDuration = 0;
    float weight = 1;
    // This layer's pose from the last evaluation: 4 numbers and a coverage per target
    // (how much of the value the layer's states supplied, 0 to 1).
    std::vector<float> values;
    std::vector<float> coverage;
    std::vector<float> frozenValues;
    std::vector<float> frozenCoverage;
    bool blendedAll = false;  // the last evaluation may have left sums beyond the layer's targets
};

/// An event found while advancing; dispatched after the pose is written. The clip is
/// held so the event stays valid whatever the handlers do to the animator.
struct PendingEvent {
    ObjectId animator;
    std::shared_ptr<const CompiledClip> clip;
    const CompiledEvent* event;
};

struct AnimatorRuntime {
    const AnimatorController* builtFor = nullptr;
    uint64_t revision = 0;
    std::shared_ptr<const CompiledController> controller;
    std::vector<std::shared_ptr<const CompiledClip>> clips;  // per controller clip index
    std::vector<ParameterValue> parameters;
    std::vector<LayerRuntime> layers;
    PoseBinding binding;
    bool bound = false;
    bool layerPosesSized = false;  // set once an evaluation has cleared the layers' buffers whole
    std::vector<float> result;     // the blended pose, 4 numbers per target
    std::vector<std::string> warnedNames;  // parameters and events already complained about

    /// True the first time a complaint key is seen; keeps warnings to one per name.
    bool FirstTime(std::string key) {
        if (std::find(warnedNames.begin(), warnedNames.end(), key) != warnedNames.end())
            return false;
        warnedNames.push_back(std::move(key));
        return true;
    }

    const CompiledClip* ClipOf(const CompiledState& state) const {
        return state.clip >= 0 ? clips[static_cast<size_t>(state.clip)].get() : nullptr;
    }
};

/// Seconds one pass of the state lasts (its clip's length; 1 without a clip or length)
/// and whether it repeats.
struct StateTiming {
    double cycle;
    float length;
    bool loop;
};
StateTiming TimingOf(const AnimatorRuntime& rt, const CompiledState& state);

}  // namespace engine::animation
