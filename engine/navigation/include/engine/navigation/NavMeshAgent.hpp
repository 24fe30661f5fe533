#pragma once
/// NavMeshAgent: a body that stands on the world's navigation mesh, answers path queries
/// and, given a destination, walks its object along the path each frame. Owned by its
/// scene object like every component; the mesh it queries belongs to the world's
/// NavigationWorld. Positions are world metres, speed metres per second.
///
/// The agent's position is its object's position when `updatePosition` is set;
/// otherwise the agent keeps its own (taken from the object when enabled) and never
/// moves the object: Warp and steering move only the agent, and the owner reads
/// Position() and Velocity() to move the object its own way.

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/navigation/NavMeshPath.hpp"

namespace engine {

class NavMesh;

class NavMeshAgent final : public Component {
    WHIRL_TYPE(NavMeshAgent, Component)

public:
    static void Describe(TypeBuilder<NavMeshAgent>& t);

    float speed = 3.5f;
    /// Steering stops this close to the destination.
    float stoppingDistance = 0.0f;
    bool updatePosition = true;

    Vector3 Position() const;
    /// The velocity the last steering step moved at (zero when at rest).
    const Vector3& Velocity() const { return velocity_; }

    /// True when the world has a mesh and the agent's position is on it: a polygon lies
    /// under or over it within a small horizontal tolerance and half the agent height.
    bool IsOnNavMesh() const;
    /// Moves the agent to the mesh point nearest `position` (within the mesh's query
    /// box) and drops its path. False, and the agent unmoved, when there is none.
    bool Warp(const Vector3& position);
    /// A path from the agent's position to `target` into `path`; false when Invalid.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

    /// Computes a path to `target` and walks it from the next frame on; a Partial path
    /// is walked to its end. False (and no path kept) when there is none.
    bool SetDestination(const Vector3& target);
    bool HasPath() const { return !path_.Corners().empty(); }
    const NavMeshPath& Path() const { return path_; }
    /// Along the rest of the path, metres; 0 without a path.
    float RemainingDistance() const;
    /// Stops steering and forgets the path.
    void ResetPath();

protected:
    void OnEnabled() override;
    void OnUpdate() override;

private:
    const NavMesh* Mesh() const;
    void SetPosition(const Vector3& position);
    void Steer(float seconds);

    NavMeshPath path_;
    size_t nextCorner_ = 0;
    Vector3 ownPosition_;
    Vector3 velocity_;
};

}  // namespace engine
