#include "engine/animation/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "AnimatorChecks.hpp"
#include "AnimatorRuntime.hpp"
#include "PoseEvaluation.hpp"
#include "StateMachine.hpp"
#include "engine/animation/AnimationSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

using animation::AnimatorRuntime;
using animation::ParameterValue;

namespace {

// Gives animators rising numbers in the order of construction, by which AnimationSystem sorts
// them.
uint64_t gNextSequence = 1;

// Builds the runtime for the animator's current controller, keeping what still fits from
// before: parameter values by name and type, and each layer's weight, state and time by
// layer and state name.
void Rebuild(AnimatorRuntime& rt, const AnimatorController* controller) {
    std::vector<std::pair<animation::CompiledParameter, ParameterValue>> oldParameters;
    std::vector<std::tuple<std::string, std::string, animation::LayerRuntime>> oldLayers;
    // Copied before the clears below. The old compiled controller is still held here, so its
    // indices match rt.parameters and rt.layers.
    if (rt.controller) {
        for (size_t i = 0; i < rt.controller->parameters.size(); ++i)
            oldParameters.emplace_back(rt.controller->parameters[i], rt.parameters[i]);
        for (size_t i = 0; i < rt.controller->layers.size(); ++i) {
            const auto& layer = rt.controller->layers[i];
            const int state = rt.layers[i].current.state;
            oldLayers.emplace_back(layer.name,
                                   state >= 0 ? layer.states[static_cast<size_t>(state)].name : "",
                                   rt.layers[i]);
        }
    }
    rt.builtFor = controller;
    rt.revision = animation::AssetRevision();
    rt.controller = controller ? controller->Compiled() : nullptr;
    rt.clips.clear();
    rt.parameters.clear();
    rt.layers.clear();
    rt.bound = false;
    // With no controller nothing is kept, so values do not survive a rebuild to null and back.
    if (!rt.controller) return;
    for (const Ref<AnimationClip>& clip : rt.controller->clips)
        rt.clips.push_back(clip ? clip->Compiled() : nullptr);
    for (const auto& p : rt.controller->parameters) {
        ParameterValue v{p.defaultFloat, p.defaultInt, p.defaultBool};
        // A Float 'Speed' at 3.5 stays 3.5 if the new controller also has a Float 'Speed'; if it
        // is now an Int, it starts from the new default.
        for (const auto& [oldP, oldV] : oldParameters)
            if (oldP.name == p.name && oldP.type == p.type) v = oldV;
        rt.parameters.push_back(v);
    }
    for (const auto& layer : rt.controller->layers) {
        animation::LayerRuntime run;
        run.weight = layer.weight;
        run.current.state = layer.states.empty() ? -1 : layer.defaultState;
        for (const auto& [name, stateName, old] : oldLayers) {
            if (name != layer.name) continue;
            run.weight = old.weight;
            // Matched by name because indices may shift: 'Run' moving from state 1 to state 2 goes
            // on at its old time. If the name is gone, the layer begins in its default state but
            // keeps the old weight.
            if (const int s = layer.FindState(stateName); s >= 0)
                run.current = {s, old.current.time, old.current.fresh};
        }
        rt.layers.push_back(std::move(run));
    }
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed, "multiplies the playback of every layer");
    t.Operation("Rebind", &Animator::Rebind);
    t.Check(&animation::CheckAnimatorLinks);
}

Animator::Animator() : runtime_(std::make_unique<AnimatorRuntime>()), sequence_(gNextSequence++) {}

// Objects die before the world's modules, so the system is still there to leave.
Animator::~Animator() {
    Unregister();
}

// A rebuild replaces the parameter, clip and layer lists, so pointers into them must not be kept
// across calls.
AnimatorRuntime& Animator::Runtime() const {
    AnimatorRuntime& rt = *runtime_;
    const AnimatorController* current = controller.Get();
    if (current != rt.builtFor || rt.revision != animation::AssetRevision()) Rebuild(rt, current);
    return rt;
}

// Rebuilds at once rather than at the next access, so passing null drops the kept values even if
// the old controller is set again right after.
void Animator::SetController(AnimatorController* newController) {
    controller = newController;
    Runtime();
}

// Only clears the flag; the next Advance with a controller restores the rest values and binds
// anew.
void Animator::Rebind() {
    runtime_->bound = false;
}

// ---------------------------------------------------------------------------------------
// The frame

void Animator::Advance(float deltaSeconds, std::vector<animation::PendingEvent>& events) {
    AnimatorRuntime& rt = Runtime();
    if (!rt.controller) return;
    if (!rt.bound) {
        // Targets of the old binding go back to rest first, so the new one records true
        // rest values rather than a pose it left behind.
        rt.binding.RestoreRest();
        rt.binding.Bind(Owner(), *rt.controller, rt.clips);
        for (animation::LayerRuntime& layer : rt.layers) layer.frozenCoverage.clear();
        rt.bound = true;
        rt.layerPosesSized = false;
    }
    const float delta = deltaSeconds * (speed > 0 && std::isfinite(speed) ? speed : 0.0f);
    for (size_t l = 0; l < rt.layers.size(); ++l) animation::StepLayer(rt, l, delta, Id(), events);
    animation::EvaluatePose(rt);
}

void Animator::FireEvent(const animation::CompiledClip& clip,
                         const animation::CompiledEvent& event) {
    // Handlers may destroy components or this animator, so the ids are copied first and each is
    // looked up again before its call. Members are not touched after that until IsAlive has
    // confirmed self.
    const ObjectId self = Id();
    std::vector<ObjectId> receivers;
    for (const auto& c : Owner().Components()) receivers.push_back(c->Id());
    int answered = 0;
    const OperationDescription* misfit = nullptr;
    for (ObjectId id : receivers) {
        auto* component = static_cast<Component*>(Object::Find(id));
        if (!component) continue;
        const OperationDescription* op = component->Type().FindOperation(event.operation);
        if (!op) continue;
        if (CallOperation(*component, *op, event.argument))
            ++answered;
        else
            misfit = op;
    }
    // Nobody answered, so no handler ran and this animator is certainly still here.
    if (answered > 0 || !Object::IsAlive(self)) return;
    AnimatorRuntime& rt = *runtime_;
    // The key is the operation name, so a looping clip does not log the same failure on each pass.
    if (!rt.FirstTime(fmt::format("event {}", event.operation))) return;
    // Relies on ArgumentKind listing its kinds in the same order as the alternatives of the
    // argument variant.
    const auto given = static_cast<ArgumentKind>(event.argument.index());
    if (misfit)
        Log::Errorf("animation",
                    "event '{}' of clip '{}' on '{}': the operation takes {}, the event gives {}",
                    event.operation, clip.name, Owner().Name(), ToString(misfit->argument),
                    ToString(given));
    else
        Log::Errorf("animation", "event '{}' of clip '{}' on '{}' has no receiver", event.operation,
                    clip.name, Owner().Name());
}

// ---------------------------------------------------------------------------------------
// Registration with the world's system

void Animator::OnEnabled() {
    Register();
}
void Animator::OnDisabled() {
    Unregister();
}

void Animator::Register() {
    // A set system_ means already registered, which lets OnEnabled and AnimationSystem::OnAttached
    // both call this without a double entry.
    if (system_) return;
    system_ = GetWorld().GetModule<AnimationSystem>();
    if (system_) return system_->Add(*this);
    if (!warnedNoSystem_)
        Log::Errorf("animation",
                    "animator on '{}' will not run: the world has no AnimationSystem module",
                    Owner().Name());
    warnedNoSystem_ = true;
}

void Animator::Unregister() {
    // The destructor calls this too, when OnDisabled may already have cleared system_.
    if (!system_) return;
    system_->Remove(*this);
    system_ = nullptr;
}

}  // namespace engine
