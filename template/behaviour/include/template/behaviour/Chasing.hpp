#pragma once
/// Chasing: a state behaviour that runs a physics-driven character after the enemy it
/// saw in a vision volume when its state was entered, through the navigation mesh when
/// the agent stands on it and straight otherwise. The enemy is chosen once per entry and
/// kept until the state is left; an enemy destroyed meanwhile (or none seen) leaves the
/// character standing. The object owns it; every reference is a Ref and may be missing
/// (no agent: the run is straight). World units per second.

#include <string>

#include "engine/animation/Animator.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "template/behaviour/StateBehaviour.hpp"
#include "template/behaviour/TriggerEvent.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"

namespace Mirefold::StateMachineBehaviour {

class Chasing : public StateBehaviour {
    WHIRL_TYPE(Chasing, StateBehaviour)

public:
    static void Describe(engine::TypeBuilder<Chasing>& t);

    engine::Ref<TriggerEvent> visionTrigger;
    std::string enemyTag;
    /// Used only for path queries (and warped to the character before each).
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<ForceBasedCharacterController> characterController;
    engine::Ref<engine::Animator> animator;
    std::string MovingBlendKey = "MovingBlendKey";
    float ChasingSpeed = 1;

    void OnBehaviourEnable() override;
    void UpdateBehaviour() override;

    /// The enemy being chased; empty when none was seen or it was destroyed.
    engine::Transform* Target() const { return target.Get(); }

private:
    engine::NavMeshPath navMeshPath;
    engine::Ref<engine::Transform> target;
};

}  // namespace Mirefold::StateMachineBehaviour
