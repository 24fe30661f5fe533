#pragma once
/// StateEvent: what fires a transition of the component state machine. A component;
/// transitions hold it by Ref and listen to Triggered for the whole life of their state.
/// EnableTrigger and DisableTrigger are called when a state using it is entered and left.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace Mirefold::StateMachineBehaviour {

class StateEvent : public engine::Component {
    WHIRL_TYPE(StateEvent, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateEvent>&) {}

    engine::Event<> Triggered;

    virtual void EnableTrigger() {}
    virtual void DisableTrigger() {}

protected:
    void Trigger() { Triggered.Raise(); }
};

}  // namespace Mirefold::StateMachineBehaviour
