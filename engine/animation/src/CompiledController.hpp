#pragma once
// The prepared form of a controller: names resolved to indices, bad transitions and
// conditions dropped (with a log line), each state's clip an index into `clips`.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.hpp"

namespace engine::animation {

struct CompiledCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    bool consumesTrigger = false;
};

struct CompiledTransition {
    int to = -1;
    std::vector<CompiledCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = false;
};

struct CompiledState {
    std::string name;
    int clip = -1;  // index into CompiledController::clips, -1 for none
    float speed = 1;
    int speedParameter = -1;
    StateLoop loop = StateLoop::Clip;
    std::vector<CompiledTransition> transitions;
};

struct CompiledLayer {
    std::string name;
    float weight = 1;
    std::vector<std::string> mask;
    std::vector<CompiledState> states;
    std::vector<CompiledTransition> anyStateTransitions;
    int defaultState = 0;
    int FindState(std::string_view stateName) const;
};

struct CompiledParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct CompiledController {
    std::string name;
    std::vector<CompiledParameter> parameters;
    std::vector<CompiledLayer> layers;
    std::vector<Ref<AnimationClip>> clips;  // each clip once, in first-use order
    int FindParameter(std::string_view parameterName) const;
};

class CompileProblems;

std::shared_ptr<const CompiledController> CompileController(const AnimatorController& controller);
std::shared_ptr<const CompiledController> CompileController(const AnimatorController& controller,
                                                            const CompileProblems& problems);

/// Layers beyond this many are ignored (masks are one bit per layer).
inline constexpr size_t kMaxLayers = 32;

}  // namespace engine::animation
