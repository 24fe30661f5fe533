/*
 * Walks a character along the points of a route. Each update first checks whether the current
 * checkpoint has been reached and, if so, chooses the next, then steers towards it and hands the
 * velocity to detail::ApplyMove. TargetPosition carries the choice from one update to the next;
 * without a route it stays at the creation position unless set from outside.
 */
#include "template/behaviour/Patrol.hpp"

#include "CharacterMoveOutput.hpp"
#include "engine/core/SceneObject.hpp"

namespace Mirefold::StateMachineBehaviour {

void Patrol::Describe(engine::TypeBuilder<Patrol>& t) {
    t.Field("patrolRoute", &Patrol::patrolRoute, "the route whose points are the checkpoints");
    t.Field("reachCheckPointThreshold", &Patrol::reachCheckPointThreshold,
            "a checkpoint counts as reached this close, world units")
        .Range(0, 1000);
    t.Field("navMeshAgent", &Patrol::navMeshAgent, "used only for path queries");
    t.Field("characterController", &Patrol::characterController,
            "receives the velocity requests");
    t.Field("animator", &Patrol::animator, "receives the blend value");
    t.Field("MovingBlendKey", &Patrol::MovingBlendKey, "animator float that receives the speed");
    t.Field("PatrolSpeed", &Patrol::PatrolSpeed,
            "length of the velocity request, world units per second")
        .Range(0, 1000);
    t.Field("TargetPosition", &Patrol::TargetPosition, "the current checkpoint, world space");
    t.Field("reachTarget", &Patrol::reachTarget,
            "whether the checkpoint was within reach at the last update");
}

void Patrol::OnCreate() {
    // Counted as reached on the first update, so the walk starts at the nearest route
    // point that is not already underfoot.
    TargetPosition = OwnPosition();
}

engine::Vector3 Patrol::OwnPosition() const { return GetTransform().Position(); }

void Patrol::UpdateBehaviour() {
    // Target first, so that UpdateMoving already steers for a checkpoint chosen in this update.
    UpdateTargetPoint();
    UpdateMoving();
}

void Patrol::UpdateTargetPoint() {
    const engine::Vector3 p = OwnPosition();
    // Judged against the old checkpoint, so the flag stays true in the update that moves
    // TargetPosition on.
    reachTarget = engine::Vector3::Distance(p, TargetPosition) <= reachCheckPointThreshold;
    if (!reachTarget || !patrolRoute) return;
    const std::vector<engine::Vector3> points = patrolRoute->GetWorldPosition();
    const int closest = ClosestPointIndex(points);
    // An empty route gives -1; going on would take the remainder by a count of 0.
    if (closest < 0) return;
    const auto count = static_cast<int>(points.size());
    // Walks on from the nearest point; when every point is within reach the loop ends
    // back on the nearest one, which then stays the checkpoint.
    for (int k = 0; k <= count; ++k) {
        // With 4 points and the nearest at index 2, the order tried is 2, 3, 0, 1, 2; the
        // remainder wraps past the end and k = 4 returns to the start.
        const engine::Vector3& candidate = points[static_cast<size_t>((closest + k) % count)];
        TargetPosition = candidate;
        if (engine::Vector3::Distance(p, candidate) > reachCheckPointThreshold) return;
    }
}

void Patrol::UpdateMoving() {
    const engine::Vector3 move = detail::SteerTowards(navMeshAgent.Get(), navMeshPath,
                                                      OwnPosition(), TargetPosition, PatrolSpeed);
    detail::ApplyMove(characterController.Get(), animator.Get(), MovingBlendKey, move);
}

int Patrol::ClosestPointIndex(const std::vector<engine::Vector3>& points) const {
    const engine::Vector3 p = OwnPosition();
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const float distance = engine::Vector3::Distance(p, points[i]);
        // A negative best accepts the first point at whatever distance; the strict comparison then
        // lets the lower index win a tie.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace Mirefold::StateMachineBehaviour
