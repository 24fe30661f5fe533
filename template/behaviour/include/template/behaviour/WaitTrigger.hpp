#pragma once
/// WaitTrigger: a state event that fires `time` seconds of scaled game time after its
/// state is entered. Entering again restarts the wait; leaving does not stop it (a late
/// firing reaches a state nobody listens to). The wait is a routine on this component
/// and ends with it.

#include "template/behaviour/StateEvent.hpp"

namespace Mirefold::StateMachineBehaviour {

class WaitTrigger : public StateEvent {
    WHIRL_TYPE(WaitTrigger, StateEvent)

public:
    static void Describe(engine::TypeBuilder<WaitTrigger>& t);

    float time = 1.0f;

    void EnableTrigger() override;
};

}  // namespace Mirefold::StateMachineBehaviour
