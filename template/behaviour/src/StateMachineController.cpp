/*
 * Runs one state at a time: OnStart enters the entry state, OnUpdate drives the current state's
 * behaviour, and a ChangeState event moves on to another. The controller listens to the current
 * state alone, so each change moves its handler along.
 */
#include "template/behaviour/StateMachineController.hpp"

namespace Mirefold::StateMachineBehaviour {

void StateMachineController::Describe(engine::TypeBuilder<StateMachineController>& t) {
    t.Field("entryState", &StateMachineController::entryState,
            "entered before the first frame; empty stays idle");
}

void StateMachineController::OnStart() {
    State* entry = entryState.Get();
    if (!entry) return;
    currentState_ = entry;
    entry->ChangeState.Add(this, &StateMachineController::OnChangeState);
    entry->EnterState();
}

void StateMachineController::OnUpdate() {
    State* current = currentState_.Get();
    if (!current) return;
    if (StateBehaviour* behaviour = current->Behaviour.Get()) behaviour->UpdateBehaviour();
}

void StateMachineController::OnChangeState(State* newState) {
    State* old = currentState_.Get();
    if (!old) return;
    old->LeaveState();
    old->ChangeState.Remove(this, &StateMachineController::OnChangeState);
    // Set before EnterState, so a change requested while the new state is being entered leaves
    // that state and not the old one.
    currentState_ = newState;
    // A null target ends the run: currentState_ stays empty and OnUpdate does nothing.
    if (!newState) return;
    newState->ChangeState.Add(this, &StateMachineController::OnChangeState);
    newState->EnterState();
}

void StateMachineController::OnDestroyed() {
    State* current = currentState_.Get();
    if (!current) return;
    current->LeaveState();
    current->ChangeState.Remove(this, &StateMachineController::OnChangeState);
    currentState_ = nullptr;
}

}  // namespace Mirefold::StateMachineBehaviour
