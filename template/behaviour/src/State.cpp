/*
 * Implements a state whose transitions listen to their events from OnCreate until OnDestroyed,
 * whether or not the state is current. Entering and leaving switch the behaviour and the events on
 * and off but leave the subscriptions alone. A fired event runs OnTriggered, whose callback passes
 * the target state to OnEventCallback.
 */
#include "template/behaviour/State.hpp"

namespace Mirefold::StateMachineBehaviour {

void State::EventTriggerTransition::Describe(engine::TypeBuilder<EventTriggerTransition>& t) {
    t.Field("Event", &EventTriggerTransition::Event,
            "the event component that fires this transition");
    t.Field("NewState", &EventTriggerTransition::NewState, "the state it leads to");
}

void State::EventTriggerTransition::Subscribe(std::function<void(State*)> onFired) {
    callback = std::move(onFired);
    // Remembers the event that took the handler, so that UnSub can check that Event still resolves
    // to it.
    subscribed_ = Event.Get();
    if (subscribed_) subscribed_->Triggered.Add(this, &EventTriggerTransition::OnTriggered);
}

void State::EventTriggerTransition::UnSub() {
    // An event destroyed first took its handler list with it.
    if (subscribed_ && Event.Get() == subscribed_)
        subscribed_->Triggered.Remove(this, &EventTriggerTransition::OnTriggered);
    subscribed_ = nullptr;
}

void State::EventTriggerTransition::OnTriggered() {
    // An empty NewState is passed on as null rather than dropped.
    if (callback) callback(NewState.Get());
}

void State::Describe(engine::TypeBuilder<State>& t) {
    t.Field("Behaviour", &State::Behaviour, "what runs while this state is current; may be empty");
    t.Field("TriggerTransitions", &State::TriggerTransitions, "outgoing transitions, in order");
}

void State::EnterState() {
    // The behaviour goes first, so an event that fires as soon as it is enabled finds it already
    // running.
    if (StateBehaviour* behaviour = Behaviour.Get()) behaviour->OnBehaviourEnable();
    for (const EventTriggerTransition& transition : TriggerTransitions) {
        if (StateEvent* event = transition.Event.Get()) event->EnableTrigger();
    }
}

void State::LeaveState() {
    if (StateBehaviour* behaviour = Behaviour.Get()) behaviour->OnBehaviourDisable();
    for (const EventTriggerTransition& transition : TriggerTransitions) {
        if (StateEvent* event = transition.Event.Get()) event->DisableTrigger();
    }
}

void State::OnCreate() {
    for (EventTriggerTransition& transition : TriggerTransitions) {
        // The event is given the transition's own address, so the element must not move within
        // TriggerTransitions until UnSub.
        transition.Subscribe([this](State* target) { OnEventCallback(target); });
    }
}

void State::OnDestroyed() {
    for (EventTriggerTransition& transition : TriggerTransitions) transition.UnSub();
}

}  // namespace Mirefold::StateMachineBehaviour
