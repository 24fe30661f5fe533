#include "template/behaviour/GoToTargetPosition.hpp"

#include "GroundProjection.hpp"
#include "engine/core/SceneObject.hpp"

void GoToTargetPosition::Describe(engine::TypeBuilder<GoToTargetPosition>& t) {
    t.Field("targetPosition", &GoToTargetPosition::targetPosition, "the destination");
    t.Field("navMeshAgent", &GoToTargetPosition::navMeshAgent, "used only for path queries");
    t.Field("reachThreshold", &GoToTargetPosition::reachThreshold,
            "the destination counts as reached this close, metres")
        .Range(0, 1000);
}

void GoToTargetPosition::Init(IMoveActor& actor) {
    actor_ = &actor;
    navMeshPath_ = engine::NavMeshPath{};
}

void GoToTargetPosition::Enable() {
    Behaviour::Enable();
}

// Zeroes the actor's direction so that the last request does not outlive the behaviour.
void GoToTargetPosition::Disable() {
    Behaviour::Disable();
    if (actor_) actor_->SetMoveDirection(engine::Vector3::Zero());
}

engine::World* GoToTargetPosition::QueryWorld() const {
    if (targetPosition) return &targetPosition->Owner().GetWorld();
    if (navMeshAgent) return &navMeshAgent->GetWorld();
    return nullptr;
}

engine::Vector3 GoToTargetPosition::ProjectPosition(const engine::Vector3& pos) const {
    return Mirefold::detail::ProjectToGround(QueryWorld(), pos);
}

// A missing target is treated as the world origin, which is then projected like any other
// position.
engine::Vector3 GoToTargetPosition::GetTargetPosition() const {
    return ProjectPosition(targetPosition ? targetPosition->Position() : engine::Vector3::Zero());
}

engine::Vector3 GoToTargetPosition::ActorPosition() const {
    return actor_ ? actor_->GetPosition() : engine::Vector3::Zero();
}

bool GoToTargetPosition::QueryPathFromActor() {
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!targetPosition || !agent || !agent->IsOnNavMesh()) return false;
    agent->Warp(ActorPosition());
    return agent->IsOnNavMesh() && agent->CalculatePath(GetTargetPosition(), navMeshPath_);
}

// Needs a path with at least one corner. The last corner is raised by 0.1 and cast down, so that
// the end is compared at ground level: 0.005 from the target counts as there, 0.02 does not. Empty
// means the cast found no ground, which both callers treat as not found.
std::optional<bool> GoToTargetPosition::PathEndsAtTarget() const {
    const engine::Vector3 end = navMeshPath_.Corners().back() + engine::Vector3::Up() * 0.1f;
    const std::optional<engine::Vector3> ground = Mirefold::detail::CastDown(QueryWorld(), end);
    if (!ground) return std::nullopt;
    return engine::Vector3::Distance(GetTargetPosition(), *ground) < 0.01f;
}

// As the chase does when its target is gone: no destination, no walk.
void GoToTargetPosition::StandStill() {
    pathFound_ = false;
    reachTargetPosition_ = false;
    canRun_ = false;
    if (actor_) actor_->SetMoveDirection(engine::Vector3::Zero());
}

void GoToTargetPosition::Update() {
    if (!targetPosition) return StandStill();
    engine::Vector3 goal = GetTargetPosition();
    pathFound_ = true;
    if (navMeshAgent && navMeshAgent->IsOnNavMesh()) {
        pathFound_ = false;
        // A single-corner path leaves the goal at the target and the path unjudged.
        if (QueryPathFromActor() && navMeshPath_.Corners().size() > 1) {
            goal = navMeshPath_.Corners()[1];
            if (const std::optional<bool> atTarget = PathEndsAtTarget()) pathFound_ = *atTarget;
        }
    }
    const Mirefold::detail::Steering steering =
        Mirefold::detail::SteerTowards(goal, ActorPosition());
    if (actor_) actor_->SetMoveDirection(steering.velocity);
    reachTargetPosition_ = engine::Vector3::Distance(ProjectPosition(ActorPosition()),
                                                     GetTargetPosition()) < reachThreshold;
    canRun_ = steering.speedFactor > 0.1f;
}

bool GoToTargetPosition::IsClearPathFound() {
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent || !agent->IsEnabled() || !targetPosition) return false;
    if (!agent->IsOnNavMesh()) return true;
    if (!QueryPathFromActor()) return false;
    return PathEndsAtTarget().value_or(false);
}

// Gives the last corner, which for a partial path lies short of the target. When the query fails
// it returns the actor's own position, and without an agent the zero vector.
engine::Vector3 GoToTargetPosition::GetNavMeshEndPoint() {
    if (!navMeshAgent) return engine::Vector3::Zero();
    if (QueryPathFromActor()) return navMeshPath_.Corners().back();
    return ActorPosition();
}
