#pragma once
/// Patrol: a state behaviour that walks a physics-driven character from checkpoint to
/// checkpoint along a PolyPath route, through the navigation mesh when the agent stands
/// on it and straight otherwise. The object owns it; the route, agent, controller and
/// animator are Refs and may be missing (no route: the checkpoint stays; no agent: the
/// walk is straight). The checkpoint starts at the character's own position and survives
/// leaving and re-entering the state. World units, world units per second.

#include <string>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "template/behaviour/StateBehaviour.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"
#include "template/utils/PolyPath.hpp"

namespace Mirefold::StateMachineBehaviour {

class Patrol : public StateBehaviour {
    WHIRL_TYPE(Patrol, StateBehaviour)

public:
    static void Describe(engine::TypeBuilder<Patrol>& t);

    engine::Ref<PolyPath> patrolRoute;
    float reachCheckPointThreshold = 1;
    /// Used only for path queries (and warped to the character before each).
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<ForceBasedCharacterController> characterController;
    engine::Ref<engine::Animator> animator;
    std::string MovingBlendKey = "MovingBlendKey";
    float PatrolSpeed = 0.2f;
    engine::Vector3 TargetPosition;
    bool reachTarget = false;

    void UpdateBehaviour() override;

protected:
    void OnCreate() override;

private:
    void UpdateTargetPoint();
    void UpdateMoving();
    /// The index of the point nearest the character, the first on ties; -1 when empty.
    int ClosestPointIndex(const std::vector<engine::Vector3>& points) const;
    engine::Vector3 OwnPosition() const;

    engine::NavMeshPath navMeshPath;
};

}  // namespace Mirefold::StateMachineBehaviour
