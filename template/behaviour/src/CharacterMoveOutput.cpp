#include "CharacterMoveOutput.hpp"

namespace Mirefold::StateMachineBehaviour::detail {

engine::Vector3 SteerTowards(engine::NavMeshAgent* agent, engine::NavMeshPath& path,
                             const engine::Vector3& from, const engine::Vector3& goal,
                             float speed) {
    if (!agent || !agent->IsOnNavMesh()) return (goal - from).Normalized() * speed;
    agent->Warp(from);
    // Corner 0 is the start: a lone corner gives no direction to walk in.
    if (!agent->CalculatePath(goal, path) || path.Corners().size() < 2) {
        return engine::Vector3::Zero();
    }
    return (path.Corners()[1] - from).Normalized() * speed;
}

void ApplyMove(ForceBasedCharacterController* controller, engine::Animator* animator,
               const std::string& blendKey, const engine::Vector3& move) {
    if (controller) controller->SetMoveDirection(move);
    if (animator) animator->SetFloat(blendKey, move.Length());
}

}  // namespace Mirefold::StateMachineBehaviour::detail
