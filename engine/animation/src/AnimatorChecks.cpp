/*
 * Checks that what an animator's clips refer to exists among the objects loaded with it.
 * CheckAnimatorLinks gathers the types found on the animator's own object and visits each distinct
 * clip of the controller. Curves are then tested against the object at their path, and events
 * against those gathered types. The helpers return the reason as text, where an empty string means
 * no problem.
 */
#include "AnimatorChecks.hpp"

#include <fmt/format.h>

#include <set>

#include "CompileProblems.hpp"
#include "CompiledClip.hpp"
#include "PoseBinding.hpp"
#include "engine/animation/AnimatorController.hpp"

namespace engine::animation {
namespace {

// Binding warns and skips such a curve at run time; in data it is a mistake.
std::string CurveProblem(const CompiledCurve& curve, const CheckReport& report) {
    std::vector<const TypeDescription*> types;
    if (!report.FindObject(curve.path, &types)) return "no object at that path";
    // Other channels need only the object itself, not a field of a component.
    if (curve.channel != Channel::Field) return {};
    size_t component = 0;
    const FieldDescription* field = nullptr;
    TargetKind kind = TargetKind::Float;
    // Only the returned reason matters here; the three outputs are discarded.
    return FindFieldTarget(curve, types, component, field, kind);
}

// Events go to the components of the animator's own object, as messages do.
std::string EventProblem(const CompiledEvent& event,
                         const std::vector<const TypeDescription*>& receivers) {
    const OperationDescription* misfit = nullptr;
    for (const TypeDescription* type : receivers) {
        const OperationDescription* op = type->FindOperation(event.operation);
        // One fitting receiver is enough, even if another component has the operation with a
        // different argument.
        if (op && ArgumentFits(*op, event.argument)) return {};
        if (op) misfit = op;
    }
    if (misfit)
        return fmt::format("'{}' takes {}, not the argument the event passes", event.operation,
                           ToString(misfit->argument));
    return fmt::format("no component of this object has an operation '{}'", event.operation);
}

void CheckClip(const AnimationClip& clip, const std::vector<const TypeDescription*>& receivers,
               CheckReport& report) {
    // Compiled quietly, because this check is about the clip's links and not about faults inside
    // the clip.
    const auto compiled = CompileClip(clip, CompileProblems::Quiet());
    for (const CompiledCurve& curve : compiled->curves) {
        const std::string why = CurveProblem(curve, report);
        if (!why.empty())
            report.Problem("controller",
                           fmt::format("clip '{}' animates '{}' {}.{}, but {}", compiled->name,
                                       curve.path, curve.component, curve.field, why));
    }
    for (const CompiledEvent& event : compiled->events) {
        const std::string why = EventProblem(event, receivers);
        if (!why.empty())
            report.Problem("controller", fmt::format("clip '{}', event at {} s: {}", compiled->name,
                                                     event.time, why));
    }
}

}  // namespace

void CheckAnimatorLinks(const Animator& animator, CheckReport& report) {
    // Without knowledge of the objects no path can be judged, so nothing is reported.
    if (!report.KnowsObjects()) return;
    const AnimatorController* controller = animator.controller.Get();
    if (!controller) return;
    std::vector<const TypeDescription*> receivers;
    // The empty path stands for the animator's own object, where events are delivered.
    report.FindObject("", &receivers);
    // A clip used by several states is checked once, so its problems are not repeated.
    std::set<const AnimationClip*> checked;
    for (const AnimatorLayer& layer : controller->layers)
        for (const AnimatorState& state : layer.states)
            if (const AnimationClip* clip = state.clip.Get(); clip && checked.insert(clip).second)
                CheckClip(*clip, receivers, report);
}

}  // namespace engine::animation
