#pragma once
/// GoToTargetPosition: a state-machine behaviour that walks an actor to a target
/// transform, through the navigation mesh when the agent stands on it and in a straight
/// line otherwise. It never moves the actor: each Update hands the actor a desired
/// velocity (length 1 from 1 m away, less inside). A plain record held by value in its
/// host, which gives the actor in Init; the actor must outlive the behaviour's use. The
/// target and agent are Refs and may go away: without a target (never set or destroyed)
/// the actor is asked to stand still and nothing counts as reached or found; without an
/// agent the walk is straight. Metres.

#include <optional>

#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "template/behaviour/StateMachine.hpp"

namespace engine {
class World;
}

class GoToTargetPosition : public Mirefold::StateMachine::StateMachine::Behaviour {
public:
    WHIRL_RECORD(GoToTargetPosition)
    static void Describe(engine::TypeBuilder<GoToTargetPosition>& t);

    /// What the behaviour steers; the host implements it.
    class IMoveActor {
    public:
        virtual void SetMoveDirection(const engine::Vector3& vector) = 0;
        virtual engine::Vector3 GetPosition() const = 0;

    protected:
        ~IMoveActor() = default;
    };

    engine::Ref<engine::Transform> targetPosition;
    /// Used only for path queries (and warped to the actor before each).
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    float reachThreshold = 0.4f;

    void Init(IMoveActor& actor);
    void Enable() override;
    void Disable() override;
    void Update() override;

    /// Whether the agent can walk all the way to the target from the actor (true off the
    /// mesh, false with the agent disabled or missing).
    bool IsClearPathFound();
    /// Where a mesh path towards the target ends; the actor's position when there is
    /// none, (0, 0, 0) without an agent or actor.
    engine::Vector3 GetNavMeshEndPoint();

    /// The target's ground projection.
    engine::Vector3 TargetPosition() const { return GetTargetPosition(); }
    const engine::Ref<engine::NavMeshAgent>& NavMeshAgent() const { return navMeshAgent; }
    bool ReachTargetPosition() const { return reachTargetPosition_; }
    bool CanRun() const { return canRun_; }
    bool PathFound() const { return pathFound_; }

private:
    engine::World* QueryWorld() const;
    engine::Vector3 GetTargetPosition() const;
    engine::Vector3 ProjectPosition(const engine::Vector3& pos) const;
    engine::Vector3 ActorPosition() const;
    void StandStill();
    /// Warps the agent to the actor and asks for a path to the target; false when the
    /// agent is missing, off the mesh (before or after) or finds nothing.
    bool QueryPathFromActor();
    /// Whether the ground under the path's end (raised 0.1 m) is the target; nullopt
    /// when nothing is under it.
    std::optional<bool> PathEndsAtTarget() const;

    IMoveActor* actor_ = nullptr;
    engine::NavMeshPath navMeshPath_;
    bool reachTargetPosition_ = false;
    bool canRun_ = false;
    bool pathFound_ = false;
};
