#pragma once
/// StateBehaviour: what the component state machine does while a state is current. An
/// abstract component; the controller calls UpdateBehaviour every frame whatever the
/// component's own enabled flag says.

#include "engine/core/Component.hpp"

namespace Mirefold::StateMachineBehaviour {

class StateBehaviour : public engine::Component {
    WHIRL_TYPE(StateBehaviour, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateBehaviour>&) {}

    virtual void UpdateBehaviour() = 0;
    virtual void OnBehaviourEnable() {}
    virtual void OnBehaviourDisable() {}
};

}  // namespace Mirefold::StateMachineBehaviour
