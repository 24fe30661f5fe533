#include "template/behaviour/FollowPath.hpp"

#include "GroundProjection.hpp"
#include "engine/core/SceneObject.hpp"

namespace Mirefold::StateMachine {

void FollowPath::Describe(engine::TypeBuilder<FollowPath>& t) {
    t.Field("movingPath", &FollowPath::movingPath, "the path followed");
    t.Field("targetReachThreshold", &FollowPath::targetReachThreshold,
            "a point counts as reached this close, metres")
        .Range(0, 1000);
    t.Field("navMeshAgent", &FollowPath::navMeshAgent, "used only for path queries");
    t.Field("loop", &FollowPath::loop, "after the last point, go on with the first");
}

void FollowPath::Init(IMovingActor& actor) {
    movingActor_ = &actor;
    navMeshPath_ = engine::NavMeshPath{};
}

void FollowPath::Enable() {
    Behaviour::Enable();
    UpdateTargetPosition();
}

// The zero direction clears the last request, which the actor would otherwise be left with once
// updates stop.
void FollowPath::Disable() {
    Behaviour::Disable();
    if (movingActor_) movingActor_->SetMoveDirection(engine::Vector3::Zero());
}

// The path's world is preferred, then the agent's; with neither the result is null and is passed
// on to the ground queries as such.
engine::World* FollowPath::QueryWorld() const {
    if (movingPath) return &movingPath->GetWorld();
    if (navMeshAgent) return &navMeshAgent->GetWorld();
    return nullptr;
}

engine::Vector3 FollowPath::ProjectPosition(const engine::Vector3& position) const {
    return detail::ProjectToGround(QueryWorld(), position);
}

engine::Vector3 FollowPath::ActorPosition() const {
    return movingActor_ ? movingActor_->GetPosition() : engine::Vector3::Zero();
}

bool FollowPath::HasPath() const { return movingPath && !movingPath->points.empty(); }

// Nothing to follow: the last target may lie anywhere (at first, the origin), so
// walking to it would be a walk nobody asked for.
void FollowPath::StandStill() {
    foundPath_ = false;
    canRun_ = false;
    if (movingActor_) movingActor_->SetMoveDirection(engine::Vector3::Zero());
}

void FollowPath::UpdateTargetPosition() {
    if (!HasPath()) return;
    const engine::Vector3 actor = ProjectPosition(ActorPosition());
    std::vector<engine::Vector3> points = movingPath->GetWorldPosition();
    for (engine::Vector3& p : points) p = ProjectPosition(p);
    size_t nearest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        if (engine::Vector3::Distance(actor, points[i]) <
            engine::Vector3::Distance(actor, points[nearest])) {
            nearest = i;
        }
    }
    if (engine::Vector3::Distance(actor, points[nearest]) < targetReachThreshold) {
        nearest = loop ? (nearest + 1) % points.size() : std::min(nearest + 1, points.size() - 1);
    }
    targetPosition_ = points[nearest];
}

bool FollowPath::ReachCurrentTarget() const {
    return engine::Vector3::Distance(ProjectPosition(ActorPosition()),
                                     ProjectPosition(targetPosition_)) < targetReachThreshold;
}

// Returns where to steer now and records in foundPath_ whether the target can be reached. Without
// an agent on the mesh it heads straight for the target and counts that as found.
engine::Vector3 FollowPath::NavigationGoal() {
    foundPath_ = true;
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent || !agent->IsOnNavMesh()) return targetPosition_;
    foundPath_ = false;
    // The agent is moved to the actor before the query, so that the path starts from where the
    // actor is.
    agent->Warp(ActorPosition());
    if (!agent->IsOnNavMesh() || !agent->CalculatePath(targetPosition_, navMeshPath_))
        return targetPosition_;
    const std::vector<engine::Vector3>& corners = navMeshPath_.Corners();
    // A Partial path ends short of the target; that is what "not found" means here. The
    // mesh floats a voxel above the floor, so the end is judged on the ground below it.
    const engine::Vector3 end = corners.back();
    const engine::Vector3 endOnGround =
        detail::CastDown(QueryWorld(), end + engine::Vector3::Up() * 0.1f).value_or(end);
    foundPath_ = engine::Vector3::Distance(targetPosition_, endOnGround) < 0.01f;
    // Corner 0 is the start of the path, so corner 1 is the next place to walk to; a lone corner
    // falls back to the target.
    return corners.size() > 1 ? corners[1] : targetPosition_;
}

void FollowPath::Update() {
    if (!HasPath()) return StandStill();
    if (ReachCurrentTarget()) UpdateTargetPosition();
    const engine::Vector3 goal = NavigationGoal();
    const detail::Steering steering = detail::SteerTowards(goal, ActorPosition());
    canRun_ = steering.speedFactor > 0.1f;
    if (movingActor_) movingActor_->SetMoveDirection(steering.velocity);
}

}  // namespace Mirefold::StateMachine
