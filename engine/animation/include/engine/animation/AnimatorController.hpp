#pragma once
/// AnimatorController: a data asset describing an animator's parameters and its layers of
/// state machines. The asset database owns controllers for the whole run; many animators
/// may share one. Durations are seconds; exit times are normalised (1 = one clip length).
///
/// Each frame a layer checks its transitions once: the any-state transitions first, then
/// those of the current state, each in list order; the first whose conditions all hold
/// (and whose exit time has been reached) starts. Triggers named by the conditions of the
/// transition that starts are consumed; other triggers stay set.
/// During a cross-fade the state being faded to is the current one: its transitions (and
/// the any-state ones) are checked, and one that starts fades on from the blended pose.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.hpp"
#include "engine/core/Asset.hpp"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

enum class AnimatorConditionMode {
    If,         ///< bool or trigger set
    IfNot,      ///< bool or trigger not set
    Greater,    ///< float or int above the threshold
    Less,       ///< float or int below the threshold
    Equals,     ///< int equal to the threshold (rounded); float exactly equal
    NotEquals,  ///< the opposite of Equals
    Trigger,    ///< trigger set (the same as If, for trigger parameters only)
};

/// Whether a state repeats its clip: as the clip says, always, or once (holding the end).
enum class StateLoop { Clip, Loop, Once };

}  // namespace engine

WHIRL_ENUM(engine::AnimatorParameterType, {"Float", engine::AnimatorParameterType::Float},
           {"Int", engine::AnimatorParameterType::Int},
           {"Bool", engine::AnimatorParameterType::Bool},
           {"Trigger", engine::AnimatorParameterType::Trigger})
WHIRL_ENUM(engine::AnimatorConditionMode, {"If", engine::AnimatorConditionMode::If},
           {"IfNot", engine::AnimatorConditionMode::IfNot},
           {"Greater", engine::AnimatorConditionMode::Greater},
           {"Less", engine::AnimatorConditionMode::Less},
           {"Equals", engine::AnimatorConditionMode::Equals},
           {"NotEquals", engine::AnimatorConditionMode::NotEquals},
           {"Trigger", engine::AnimatorConditionMode::Trigger})
WHIRL_ENUM(engine::StateLoop, {"Clip", engine::StateLoop::Clip}, {"Loop", engine::StateLoop::Loop},
           {"Once", engine::StateLoop::Once})

namespace engine {

struct AnimatorParameter {
    WHIRL_RECORD(AnimatorParameter)
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    static void Describe(TypeBuilder<AnimatorParameter>& t);
};

struct AnimatorCondition {
    WHIRL_RECORD(AnimatorCondition)
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    static void Describe(TypeBuilder<AnimatorCondition>& t);
};

struct AnimatorTransition {
    WHIRL_RECORD(AnimatorTransition)
    std::string to;
    std::vector<AnimatorCondition> conditions;
    /// When set, the transition may only start as the state's normalised time reaches
    /// `exitTime` (in a looping state: at that point of every cycle; in a state that
    /// plays once: at any time after it).
    bool hasExitTime = false;
    float exitTime = 1;
    /// Cross-fade length in seconds of animator time (0 switches at once).
    float duration = 0;
    /// Any-state transitions only: whether the transition may restart the state it leads
    /// to while that state is playing.
    bool canTransitionToSelf = false;
    static void Describe(TypeBuilder<AnimatorTransition>& t);
};

struct AnimatorState {
    WHIRL_RECORD(AnimatorState)
    std::string name;
    /// May be empty: the state then animates nothing and its time runs as if it lasted 1 s.
    Ref<AnimationClip> clip;
    float speed = 1;
    /// A float parameter that multiplies `speed`; empty for none.
    std::string speedParameter;
    StateLoop loop = StateLoop::Clip;
    std::vector<AnimatorTransition> transitions;
    static void Describe(TypeBuilder<AnimatorState>& t);
};

struct AnimatorLayer {
    WHIRL_RECORD(AnimatorLayer)
    std::string name;
    /// Starting weight: how much this layer overrides the layers before it (0 to 1).
    float weight = 1;
    /// Object paths (relative to the animator's object) this layer may drive; empty for all.
    std::vector<std::string> mask;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    /// The state the layer starts in; empty for the first state.
    std::string defaultState;
    static void Describe(TypeBuilder<AnimatorLayer>& t);
};

namespace animation {
struct CompiledController;
}

class AnimatorController : public Asset {
    WHIRL_TYPE(AnimatorController, Asset)

public:
    static void Describe(TypeBuilder<AnimatorController>& t);
    AnimatorController();
    ~AnimatorController() override;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// Checks and prepares the data; problems go to the log naming the controller, layer,
    /// state and transition. Call after editing a controller that is already in use.
    void OnEnabled() override;

    /// The prepared form (made on first use); shared so running animators keep theirs.
    std::shared_ptr<const animation::CompiledController> Compiled() const;
    std::string DisplayName() const;

private:
    mutable std::shared_ptr<const animation::CompiledController> compiled_;
};

}  // namespace engine
