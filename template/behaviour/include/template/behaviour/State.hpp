#pragma once
/// State: one state of the component state machine: a behaviour and outgoing transitions,
/// each an event component and a target state (all Refs, any may be empty or destroyed
/// first). Every transition listens from the state's creation to its destruction; a
/// firing raises ChangeState(target) whether or not this state is current. The list is
/// fixed once the state exists: its records are subscribed by address.

#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "template/behaviour/StateBehaviour.hpp"
#include "template/behaviour/StateEvent.hpp"

namespace Mirefold::StateMachineBehaviour {

class State : public engine::Component {
    WHIRL_TYPE(State, engine::Component)

public:
    struct EventTriggerTransition {
        WHIRL_RECORD(EventTriggerTransition)
        static void Describe(engine::TypeBuilder<EventTriggerTransition>& t);

        engine::Ref<StateEvent> Event;
        engine::Ref<State> NewState;
        std::function<void(State*)> callback;

        void Subscribe(std::function<void(State*)> onFired);
        void UnSub();

    private:
        void OnTriggered();
        StateEvent* subscribed_ = nullptr;
    };

    static void Describe(engine::TypeBuilder<State>& t);

    /// The target of the transition that fired; null for an empty target.
    engine::Event<State*> ChangeState;
    engine::Ref<StateBehaviour> Behaviour;
    std::vector<EventTriggerTransition> TriggerTransitions;

    void EnterState();
    void LeaveState();

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnEventCallback(State* target) { ChangeState.Raise(target); }
};

}  // namespace Mirefold::StateMachineBehaviour
