#include "CharacterMoveOutput.hpp"

#include <vector>

namespace Mirefold::StateMachineBehaviour::detail {

namespace {

// A corner this close across counts as underfoot (one voxel of the default mesh build).
constexpr float kUnderfoot = 0.1f;

engine::Vector3 Across(const engine::Vector3& v) { return {v.x, 0, v.z}; }

}  // namespace

engine::Vector3 SteerTowards(engine::NavMeshAgent* agent, engine::NavMeshPath& path,
                             const engine::Vector3& from, const engine::Vector3& goal,
                             float speed) {
    // The agent keeps the position of its last warp, so it may still stand on the mesh
    // when the character has been pushed off it: only a warp that lands tells.
    if (!agent || !agent->IsOnNavMesh() || !agent->Warp(from))
        return (goal - from).Normalized() * speed;
    // Corner 0 is the start: a lone corner gives no direction to walk in.
    if (!agent->CalculatePath(goal, path)) return engine::Vector3::Zero();
    // The mesh's corners lie about a voxel above the floor the character stands on. Aimed
    // at in 3D, a corner straight above would ask for an almost vertical move, which the
    // controller drops: the character would creep ever slower towards the corner and
    // stall on it. So corners are aimed at across, and one underfoot is walked past.
    const std::vector<engine::Vector3>& corners = path.Corners();
    for (size_t i = 1; i < corners.size(); ++i) {
        const engine::Vector3 across = Across(corners[i] - from);
        if (across.Length() > kUnderfoot) return across.Normalized() * speed;
    }
    return engine::Vector3::Zero();
}

void ApplyMove(ForceBasedCharacterController* controller, engine::Animator* animator,
               const std::string& blendKey, const engine::Vector3& move) {
    if (controller) controller->SetMoveDirection(move);
    if (animator) animator->SetFloat(blendKey, move.Length());
}

}  // namespace Mirefold::StateMachineBehaviour::detail
