#pragma once
// Steering and output shared by the ready-made character behaviours (Idle, Patrol,
// Chasing). Private to the module.

#include <string>

#include "engine/animation/Animator.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"

namespace Mirefold::StateMachineBehaviour::detail {

/// The velocity request of `speed` world units per second from `from` towards `goal`:
/// when `agent` stands on the mesh and can be warped to `from`, level, towards the path's
/// first corner that is more than 0.1 m across from `from`; straight otherwise. On the
/// mesh without such a corner (no path, or the goal underfoot) the request is (0, 0, 0);
/// a missing agent counts as off the mesh. `path` is reused.
engine::Vector3 SteerTowards(engine::NavMeshAgent* agent, engine::NavMeshPath& path,
                             const engine::Vector3& from, const engine::Vector3& goal,
                             float speed);

/// Hands `move` to the controller and its length to the animator float `blendKey`;
/// either receiver may be missing.
void ApplyMove(ForceBasedCharacterController* controller, engine::Animator* animator,
               const std::string& blendKey, const engine::Vector3& move);

}  // namespace Mirefold::StateMachineBehaviour::detail
