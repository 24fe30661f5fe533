/*
 * Gives components their link to the world: routines, delayed invokes and activation are all
 * forwarded to the World reached through the owning scene object. None of these calls works before
 * owner_ is set, which happens when the component is attached. Operations can also be called by
 * name, with failures logged rather than thrown.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

void Component::Describe(TypeBuilder<Component>& t) {
    t.Field("enabled", &Component::enabled_, "per-frame hooks run only while enabled");
    // Data-wired calls switch components on and off through this.
    t.Operation("SetEnabled", &Component::SetEnabled);
}

World& Component::GetWorld() const { return owner_->GetWorld(); }

// Before creation, or while an object above is inactive, only the flag changes. Otherwise the
// world is told at once, after the flag is written, so code it runs already sees the new state.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!created_ || !owner_->IsActiveInHierarchy()) return;
    if (enabled)
        owner_->GetWorld().Activate(*this);
    else
        owner_->GetWorld().Deactivate(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return owner_->GetWorld().StartRoutine(*this, std::move(routine));
}

// The reset empties the caller's handle, so it no longer refers to the stopped routine.
void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
    handle.Reset();
}

void Component::StopAllRoutines() { owner_->GetWorld().StopRoutinesOf(*this); }

void Component::Invoke(std::string_view operation, float delaySeconds) {
    owner_->GetWorld().Invoke(*this, operation, delaySeconds);
}

void Component::CancelInvoke(std::string_view operation) {
    owner_->GetWorld().CancelInvoke(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    return owner_->GetWorld().IsInvoking(*this, operation);
}

// Returns false, with an error logged, for an unknown name or an argument the operation refuses.
bool Component::Call(std::string_view operation, const OperationArgument& argument) {
    const OperationDescription* op = Type().FindOperation(operation);
    if (!op) {
        Log::Errorf("core", "'{}' on '{}' has no operation '{}'", Type().name, owner_->Name(), operation);
        return false;
    }
    if (!CallOperation(*this, *op, argument)) {
        Log::Errorf("core", "'{}.{}' on '{}' takes {}, not the argument given", Type().name, operation,
                    owner_->Name(), ToString(op->argument));
        return false;
    }
    return true;
}

}  // namespace engine
