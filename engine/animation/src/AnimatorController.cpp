/*
 * Describes the controller asset to the type system and compiles it into the form playback uses,
 * where references to states, parameters and clips have become indices. Compiler works in a fixed
 * order: parameters first, then for each layer its states, and then the transitions that refer to
 * both. Mistakes go to a CompileProblems, and compiling goes on with what is left or with a
 * fallback. The result is cached in compiled_, and recompiling a controller already in use bumps
 * the asset revision so that animators rebuild.
 */
#include "engine/animation/AnimatorController.hpp"

#include <algorithm>
#include <cmath>

#include "CompileProblems.hpp"
#include "CompiledClip.hpp"
#include "CompiledController.hpp"
#include "engine/core/Log.hpp"

namespace engine {

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
    t.Field("name", &AnimatorParameter::name);
    t.Field("type", &AnimatorParameter::type);
    t.Field("defaultFloat", &AnimatorParameter::defaultFloat);
    t.Field("defaultInt", &AnimatorParameter::defaultInt);
    t.Field("defaultBool", &AnimatorParameter::defaultBool);
}

void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& t) {
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("threshold", &AnimatorCondition::threshold);
}

// Compiling raises a negative exitTime or duration to 0, and drops a transition that has neither a
// condition nor an exit time.
void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& t) {
    t.Field("to", &AnimatorTransition::to, "state name");
    t.Field("conditions", &AnimatorTransition::conditions);
    t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    t.Field("exitTime", &AnimatorTransition::exitTime, "normalised time");
    t.Field("duration", &AnimatorTransition::duration, "cross-fade seconds");
    t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name);
    t.Field("clip", &AnimatorState::clip);
    t.Field("speed", &AnimatorState::speed);
    t.Field("speedParameter", &AnimatorState::speedParameter, "float parameter multiplying speed");
    t.Field("loop", &AnimatorState::loop);
    t.Field("transitions", &AnimatorState::transitions);
}

void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& t) {
    t.Field("name", &AnimatorLayer::name);
    t.Field("weight", &AnimatorLayer::weight, "0 to 1");
    t.Field("mask", &AnimatorLayer::mask, "object paths this layer drives; empty for all");
    t.Field("states", &AnimatorLayer::states);
    t.Field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
    t.Field("defaultState", &AnimatorLayer::defaultState);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("layers", &AnimatorController::layers);
    // What playback would log as errors refuses the controller when it is loaded.
    t.Check([](const AnimatorController& controller, CheckReport& report) {
        // Compiled only for its problems; the result is discarded and compiled_ is left alone.
        animation::CompileController(controller, animation::CompileProblems(report));
    });
}

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

void AnimatorController::OnEnabled() {
    // If there was a result before, animators may still hold it, and the new revision makes their
    // Runtime() rebuild. A first compile replaces nothing, so the animators are spared that work.
    const bool inUse = compiled_ != nullptr;
    compiled_ = animation::CompileController(*this);
    // Comes after the assignment, so that a rebuild finds the new result.
    if (inUse) animation::BumpAssetRevision();
}

std::shared_ptr<const animation::CompiledController> AnimatorController::Compiled() const {
    // Compiles on first use, for a controller that is asked before OnEnabled has run. A cached
    // result is returned as it is, even if the fields were edited since.
    if (!compiled_) compiled_ = animation::CompileController(*this);
    return compiled_;
}

std::string AnimatorController::DisplayName() const {
    if (!Path().empty()) return Path();
    if (!Name().empty()) return Name();
    return "(unnamed controller)";
}

namespace animation {

// The first match wins, so of two states with the same name the later one is not found; -1 means
// no match.
int CompiledLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Names are unique in this list because CompileParameters skips repeats; -1 means no match.
int CompiledController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// A trigger can be tested like a bool with If and IfNot, but mode Trigger does not accept a Bool.
// Greater on a Bool does not fit either, as the comparisons are for numbers.
bool ModeFits(Mode mode, Type type) {
    switch (mode) {
        case Mode::If:
        case Mode::IfNot:
            return type == Type::Bool || type == Type::Trigger;
        case Mode::Trigger:
            return type == Type::Trigger;
        case Mode::Greater:
        case Mode::Less:
        case Mode::Equals:
        case Mode::NotEquals:
            return type == Type::Float || type == Type::Int;
    }
    // A mode value outside the enumeration fits no type.
    return false;
}

std::string_view ModeName(Mode mode) {
    const EnumEntry* e = EnumTraits<Mode>::Get().FindByValue(static_cast<int64_t>(mode));
    return e ? e->name : "?";
}

// Where a problem points: "controller 'x', layer 'Base', state 'Run', transition 2" in the
// log, "layers[0].states[1].transitions[2]" in a data check.
struct Place {
    // The two names are borrowed, so a Place must not outlive the source layer and the compiled
    // controller it was made from.
    const std::string& controller;
    const std::string& layer;
    std::string owner;  // "state 'Run'" or "any-state"
    std::string field;  // "layers[0].states[1].transitions" or "layers[0].anyStateTransitions"
    size_t transition;
};

// Builds one compiled controller per instance. The indices it hands out refer to the lists in
// out_, so entries there may be appended but not reordered or removed.
class Compiler {
public:
    Compiler(const AnimatorController& source, const CompileProblems& problems)
        : source_(source), problems_(problems) {
        out_ = std::make_shared<CompiledController>();
        out_->name = source.DisplayName();
    }

    std::shared_ptr<const CompiledController> Run() {
        // Must come first, because speed parameters and conditions are looked up in
        // out_->parameters.
        CompileParameters();
        for (size_t i = 0; i < source_.layers.size(); ++i) {
            // Reported once, at the first layer too many, and then the loop ends.
            if (i == kMaxLayers) {
                const std::string what =
                    fmt::format("only {} layers are supported; the rest are ignored", kMaxLayers);
                problems_.Error(fmt::format("layers[{}]", i), what,
                                fmt::format("controller '{}': {}", out_->name, what));
                break;
            }
            CompileLayer(i, source_.layers[i]);
        }
        return out_;
    }

private:
    void CompileParameters() {
        for (size_t i = 0; i < source_.parameters.size(); ++i) {
            const AnimatorParameter& p = source_.parameters[i];
            // Skipping shifts the later indices: 'a', 'a', 'b' compiles to 'a' at 0 and 'b' at 1,
            // so compiled and source indices may differ.
            if (p.name.empty() || out_->FindParameter(p.name) >= 0) {
                const std::string what =
                    fmt::format("parameter '{}' is unnamed or repeated; skipped", p.name);
                problems_.Error(fmt::format("parameters[{}].name", i), what,
                                fmt::format("controller '{}': {}", out_->name, what));
                continue;
            }
            out_->parameters.push_back(
                {p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
        }
    }

    void Error(std::string_view place, const std::string& layer, std::string_view what) const {
        problems_.Error(place, what,
                        fmt::format("controller '{}', layer '{}': {}", out_->name, layer, what));
    }

    void CompileLayer(size_t index, const AnimatorLayer& layer) {
        CompiledLayer out;
        out.name = layer.name;
        // A weight of 1.5 becomes 1, and -0.2 becomes 0.
        out.weight = std::clamp(layer.weight, 0.0f, 1.0f);
        out.mask = layer.mask;
        const std::string at = fmt::format("layers[{}]", index);
        // Repeated states are reported but kept, so out.states[i] matches layer.states[i], which
        // the transition loop below relies on.
        for (size_t i = 0; i < layer.states.size(); ++i) {
            const AnimatorState& s = layer.states[i];
            const std::string state = fmt::format("{}.states[{}]", at, i);
            // Tested before the push_back, or each state would find itself.
            if (out.FindState(s.name) >= 0)
                Error(state + ".name", layer.name,
                      fmt::format("state '{}' is repeated; the later one cannot be reached by name",
                                  s.name));
            out.states.push_back(CompileStateBody(state, layer.name, s));
        }
        // Transitions name states, so they are resolved once every state is known.
        for (size_t i = 0; i < layer.states.size(); ++i)
            out.states[i].transitions = CompileTransitions(
                out,
                {out_->name, layer.name, fmt::format("state '{}'", layer.states[i].name),
                 fmt::format("{}.states[{}].transitions", at, i), 0},
                layer.states[i].transitions);
        out.anyStateTransitions = CompileTransitions(
            out, {out_->name, layer.name, "any-state", at + ".anyStateTransitions", 0},
            layer.anyStateTransitions);
        // An empty name is no error and leaves CompiledLayer's own default in place. An unknown
        // one falls back to index 0; Rebuild does not use that index for a layer without states,
        // which it starts at -1.
        if (!layer.defaultState.empty()) {
            out.defaultState = out.FindState(layer.defaultState);
            if (out.defaultState < 0) {
                Error(at + ".defaultState", layer.name,
                      fmt::format("default state '{}' does not exist", layer.defaultState));
                out.defaultState = 0;
            }
        }
        if (out.states.empty())
            problems_.Warning(
                fmt::format("controller '{}', layer '{}' has no states", out_->name, layer.name));
        // A layer without states is still added, so compiled layer indices equal the source ones.
        out_->layers.push_back(std::move(out));
    }

    // Compiles everything of a state but its transitions, which CompileLayer fills in once the
    // whole list exists.
    CompiledState CompileStateBody(const std::string& at, const std::string& layerName,
                                   const AnimatorState& s) {
        CompiledState out;
        out.name = s.name;
        // An infinite or NaN speed becomes 1; a negative one passes unchanged.
        out.speed = std::isfinite(s.speed) ? s.speed : 1.0f;
        out.loop = s.loop;
        // A state whose clip was never set passes without a message; only a reference that was set
        // and no longer resolves is an error.
        if (AnimationClip* clip = s.clip.Get())
            out.clip = ClipIndex(*clip);
        else if (s.clip.WasSet())
            Error(at + ".clip", layerName, fmt::format("state '{}': its clip is gone", s.name));
        if (!s.speedParameter.empty()) {
            out.speedParameter = out_->FindParameter(s.speedParameter);
            // The test for >= 0 has to come first, since -1 cast to size_t would index far outside
            // the list.
            const bool isFloat =
                out.speedParameter >= 0 &&
                out_->parameters[static_cast<size_t>(out.speedParameter)].type == Type::Float;
            if (!isFloat) {
                Error(at + ".speedParameter", layerName,
                      fmt::format("state '{}': speed parameter '{}' is not a float parameter; "
                                  "ignored",
                                  s.name, s.speedParameter));
                out.speedParameter = -1;
            }
        }
        return out;
    }

    // Returns the clip's place in the list shared by all layers, adding it at first use. Two
    // states with the same clip get the same index, and Rebuild lays out rt.clips in this order.
    int ClipIndex(AnimationClip& clip) {
        for (size_t i = 0; i < out_->clips.size(); ++i)
            if (out_->clips[i].Get() == &clip) return static_cast<int>(i);
        out_->clips.emplace_back(&clip);
        return static_cast<int>(out_->clips.size() - 1);
    }

    std::vector<CompiledTransition> CompileTransitions(
        const CompiledLayer& layer, Place place, const std::vector<AnimatorTransition>& list) {
        std::vector<CompiledTransition> out;
        for (size_t i = 0; i < list.size(); ++i) {
            // Counts source entries, not kept ones: if transition 0 is dropped, a problem in the
            // next is still reported as transition 1.
            place.transition = i;
            CompiledTransition t;
            if (CompileTransition(layer, place, list[i], t)) out.push_back(std::move(t));
        }
        return out;
    }

    // Stops at the first problem and returns false through Refuse. By then out may be half filled,
    // so the caller must throw it away, as CompileTransitions does.
    bool CompileTransition(const CompiledLayer& layer, const Place& at,
                           const AnimatorTransition& in, CompiledTransition& out) {
        out.to = layer.FindState(in.to);
        if (out.to < 0) return Refuse(at, "to", fmt::format("leads to unknown state '{}'", in.to));
        if (!in.hasExitTime && in.conditions.empty())
            return Refuse(at, "",
                          "has neither conditions nor an exit time, so it would fire every frame");
        out.hasExitTime = in.hasExitTime;
        // With 0.0f as the first argument std::max also turns NaN into 0, because the comparison
        // is false. An infinite exit time is kept, whereas an infinite duration becomes 0.
        out.exitTime = std::max(0.0f, in.exitTime);
        out.duration = std::isfinite(in.duration) ? std::max(0.0f, in.duration) : 0.0f;
        out.canTransitionToSelf = in.canTransitionToSelf;
        for (size_t i = 0; i < in.conditions.size(); ++i) {
            const AnimatorCondition& c = in.conditions[i];
            const std::string field = fmt::format("conditions[{}].parameter", i);
            const int p = out_->FindParameter(c.parameter);
            if (p < 0)
                return Refuse(at, field, fmt::format("names unknown parameter '{}'", c.parameter));
            const Type type = out_->parameters[static_cast<size_t>(p)].type;
            if (!ModeFits(c.mode, type))
                return Refuse(
                    at, fmt::format("conditions[{}].mode", i),
                    fmt::format("tests parameter '{}' with {}, which does not fit its type",
                                c.parameter, ModeName(c.mode)));
            // Only a positive test is marked as using the trigger up. IfNot on a trigger is not
            // marked, and neither is If on a Bool.
            const bool consumes =
                type == Type::Trigger && (c.mode == Mode::If || c.mode == Mode::Trigger);
            out.conditions.push_back({p, c.mode, c.threshold, consumes});
        }
        return true;
    }

    bool Refuse(const Place& at, std::string_view field, std::string_view why) const {
        // Gives for example 'layers[0].states[1].transitions[2].conditions[0].parameter'; with an
        // empty field the path ends at the transition.
        const std::string place =
            fmt::format("{}[{}]{}{}", at.field, at.transition, field.empty() ? "" : ".", field);
        problems_.Error(place, fmt::format("the transition {}", why),
                        fmt::format("controller '{}', layer '{}', {} transition {}: {}; the "
                                    "transition is dropped",
                                    at.controller, at.layer, at.owner, at.transition, why));
        // The constant false lets a caller report and leave in one return statement.
        return false;
    }

    const AnimatorController& source_;
    // Held by reference, so the object must outlive Run().
    const CompileProblems& problems_;
    std::shared_ptr<CompiledController> out_;
};

}  // namespace

std::shared_ptr<const CompiledController> CompileController(const AnimatorController& controller) {
    // The temporary CompileProblems lives until the end of this full expression, so the reference
    // kept by Compiler is valid throughout Run().
    return Compiler(controller, CompileProblems()).Run();
}

std::shared_ptr<const CompiledController> CompileController(const AnimatorController& controller,
                                                            const CompileProblems& problems) {
    return Compiler(controller, problems).Run();
}

}  // namespace animation
}  // namespace engine
