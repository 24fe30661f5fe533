#include "template/behaviour/StateMachine.hpp"

namespace Mirefold::StateMachine {

using ActionBehaviour = StateMachine::ActionBehaviour;
using PredicateEvent = StateMachine::PredicateEvent;
using ManualEvent = StateMachine::ManualEvent;
using State = StateMachine::State;
using Transition = StateMachine::Transition;
using Controller = StateMachine::Controller;

ActionBehaviour::ActionBehaviour(Action onEnable, Action onDisable, Action onUpdate)
    : onEnable_(std::move(onEnable)), onDisable_(std::move(onDisable)), onUpdate_(std::move(onUpdate)) {}

void ActionBehaviour::Enable() {
    Behaviour::Enable();
    if (onEnable_) onEnable_();
}

void ActionBehaviour::Disable() {
    Behaviour::Disable();
    if (onDisable_) onDisable_();
}

void ActionBehaviour::Update() {
    if (onUpdate_) onUpdate_();
}

PredicateEvent::PredicateEvent(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}

void PredicateEvent::Update() {
    if (predicate_ && predicate_()) Trigger();
}

void ManualEvent::InvokeTrigger() {
    if (Enabled()) Trigger();
}

Transition::Transition(Event& triggerEvent, State& targetState)
    : triggerEvent_(&triggerEvent), eventLifetime_(triggerEvent.Lifetime()), targetState_(&targetState) {}

// An event destroyed first took its handler list, and with it these subscriptions.
Transition::~Transition() {
    if (eventLifetime_.expired()) return;
    while (subscriptions_ > 0) UnSub();
}

void Transition::Sub() {
    triggerEvent_->Triggered.Add(this, &Transition::OnTriggered);
    ++subscriptions_;
}

void Transition::UnSub() {
    triggerEvent_->Triggered.Remove(this, &Transition::OnTriggered);
    if (subscriptions_ > 0) --subscriptions_;
}

void Transition::OnTriggered() { EventTriggered.Raise(*this); }

State::State(Behaviour& behaviour) : behaviour_(&behaviour) {}

Transition& State::AddTransition(Event& triggerEvent, State& targetState) {
    transitions_.push_back(std::make_unique<Transition>(triggerEvent, targetState));
    return *transitions_.back();
}

// The behaviour is enabled before the events and the subscriptions, so nothing its
// Enable does can fire a transition of the state that is starting.
void State::Start(IEventCallback* callback) {
    for (auto& t : transitions_) t->EventTriggered.Add(this, &State::OnTransitionTrigger);
    behaviour_->Enable();
    for (auto& t : transitions_) t->TriggerEvent().Enable();
    for (auto& t : transitions_) t->Sub();
    eventCallback_ = callback;
    StateStarted.Raise(*this);
}

// Index loops: a transition fired from Update may restart this very state, and a
// handler may not change the list, but iterators must survive either way.
void State::Update() {
    behaviour_->Update();
    for (size_t i = 0; i < transitions_.size(); ++i) transitions_[i]->TriggerEvent().Update();
}

// The behaviour is disabled first, while the events still listen: an event fired from
// its Disable re-enters the controller.
void State::Stop() {
    behaviour_->Disable();
    for (auto& t : transitions_) t->TriggerEvent().Disable();
    for (auto& t : transitions_) t->UnSub();
    for (auto& t : transitions_) t->EventTriggered.Remove(this, &State::OnTransitionTrigger);
    eventCallback_ = nullptr;
    StateEnded.Raise(*this);
}

void State::OnTransitionTrigger(Transition& transition) {
    if (eventCallback_) eventCallback_->StateChanged(transition.TargetState());
}

void Controller::Start(State& state) {
    if (currentState_) currentState_->Stop();
    currentState_ = &state;
    state.Start(this);
}

void Controller::Stop() {
    if (currentState_) currentState_->Stop();
}

void Controller::Update() {
    if (currentState_) currentState_->Update();
}

}  // namespace Mirefold::StateMachine
