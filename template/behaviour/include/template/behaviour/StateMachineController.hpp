#pragma once
/// StateMachineController: runs a component state machine from `entryState` (before the
/// first frame): updates the current state's behaviour every frame and switches, inside
/// the firing, when the current state raises ChangeState. An empty target ends the
/// machine. Destroying the controller leaves the current state. States are Refs; a
/// current state destroyed first simply ends the machine.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "template/behaviour/State.hpp"

namespace Mirefold::StateMachineBehaviour {

class StateMachineController : public engine::Component {
    WHIRL_TYPE(StateMachineController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateMachineController>& t);

    engine::Ref<State> entryState;

    /// Empty before the start, when there is no entry state, and after an empty target.
    State* CurrentState() const { return currentState_.Get(); }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void OnChangeState(State* newState);
    engine::Ref<State> currentState_;
};

}  // namespace Mirefold::StateMachineBehaviour
