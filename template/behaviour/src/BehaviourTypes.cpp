/*
 * Adds the module's component types to the registry that the caller passes in, one Add call per
 * type. The contact and path components come first, then those of the component state machine,
 * where StateEvent stands ahead of WaitTrigger, which derives from it.
 */
#include "template/behaviour/BehaviourTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/behaviour/Chasing.hpp"
#include "template/behaviour/ColliderEvent.hpp"
#include "template/behaviour/Idle.hpp"
#include "template/behaviour/Patrol.hpp"
#include "template/behaviour/ContactStateEvents.hpp"
#include "template/behaviour/PolyPathLineRenderer.hpp"
#include "template/behaviour/State.hpp"
#include "template/behaviour/StateMachineController.hpp"
#include "template/behaviour/TriggerEvent.hpp"
#include "template/behaviour/WaitTrigger.hpp"

namespace Mirefold {
void RegisterBehaviourTypes(engine::TypeRegistry& registry) {
    registry.Add<TriggerEvent>();
    registry.Add<ColliderEvent>();
    registry.Add<PolyPathLineRenderer>();
    using namespace StateMachineBehaviour;
    // The using directive above lets the nested-namespace types go unqualified; State here is the
    // component, not the class nested in StateMachine.
    registry.Add<StateEvent>();
    registry.Add<TriggerContactEvent>();
    registry.Add<EnterTrigger>();
    registry.Add<ExitTrigger>();
    registry.Add<WaitTrigger>();
    registry.Add<StateBehaviour>();
    registry.Add<State>();
    registry.Add<StateMachineController>();
    registry.Add<Idle>();
    registry.Add<Patrol>();
    registry.Add<Chasing>();
}
}  // namespace Mirefold
