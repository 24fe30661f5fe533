#pragma once
/// FollowPath: a state-machine behaviour that walks an actor from point to point along a
/// PolyPath, through the navigation mesh when the agent stands on it and in straight
/// lines otherwise. It never moves the actor: each Update hands the actor a desired
/// velocity (metres per second as a unit-speed factor: length 1 from 1 m away, less
/// inside). A plain record held by value in its host, which gives the actor in Init;
/// the actor must outlive the behaviour's use. The path and agent are Refs and may go
/// away: without a path (missing, gone or empty) there is nothing to follow and the
/// actor is asked to stand still; without an agent the walk is straight. Distances in
/// metres, between ground projections.

#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "template/utils/PolyPath.hpp"
#include "template/behaviour/StateMachine.hpp"

namespace engine {
class World;
}

namespace Mirefold::StateMachine {

class FollowPath : public StateMachine::Behaviour {
public:
    WHIRL_RECORD(FollowPath)
    static void Describe(engine::TypeBuilder<FollowPath>& t);

    /// What the behaviour steers; the host implements it.
    class IMovingActor {
    public:
        virtual void SetMoveDirection(const engine::Vector3& velocity) = 0;
        virtual engine::Vector3 GetPosition() const = 0;

    protected:
        ~IMovingActor() = default;
    };

    engine::Ref<PolyPath> movingPath;
    float targetReachThreshold = 0.4f;
    /// Used only for path queries (and warped to the actor before each).
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    bool loop = false;

    void Init(IMovingActor& actor);
    void Enable() override;
    void Disable() override;
    void Update() override;
    bool ReachCurrentTarget() const;

    const engine::Ref<PolyPath>& MovingPath() const { return movingPath; }
    const engine::Ref<engine::NavMeshAgent>& NavMeshAgent() const { return navMeshAgent; }
    const engine::Vector3& TargetPosition() const { return targetPosition_; }
    bool FoundPath() const { return foundPath_; }
    bool CanRun() const { return canRun_; }

private:
    engine::World* QueryWorld() const;
    engine::Vector3 ProjectPosition(const engine::Vector3& position) const;
    void UpdateTargetPosition();
    engine::Vector3 ActorPosition() const;
    bool HasPath() const;
    void StandStill();
    /// The next corner when the agent finds a path there; sets foundPath_.
    engine::Vector3 NavigationGoal();

    IMovingActor* movingActor_ = nullptr;
    engine::Vector3 targetPosition_;
    engine::NavMeshPath navMeshPath_;
    bool foundPath_ = true;
    bool canRun_ = true;
};

}  // namespace Mirefold::StateMachine
