/*
 * Moves a scene object along a path over the world's navigation mesh. SetDestination computes the
 * corners once, then OnUpdate calls Steer to advance the position and nextCorner_ until the path
 * is used up or stoppingDistance is reached. Position and SetPosition hide whether the agent
 * drives its Transform or only ownPosition_, depending on updatePosition. The corners are world
 * points, so a path under way is followed unchanged if the mesh is rebuilt.
 */
#include "engine/navigation/NavMeshAgent.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.hpp"
#include "engine/navigation/NavigationWorld.hpp"

namespace engine {
namespace {

// How far across a position may be from the mesh and still count as standing on it:
// the mesh follows the floor to about a voxel.
float OnMeshTolerance(const NavMeshBuildSettings& s) { return std::max(0.05f, 1.5f * s.cellSize); }

}  // namespace

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed, "metres per second along the path").Range(0, 1000);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance,
            "steering stops this close to the destination, metres")
        .Range(0, 1000);
    t.Field("updatePosition", &NavMeshAgent::updatePosition,
            "the agent moves its object; off, it only keeps its own position");
    t.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

// Looked up on each call instead of being stored, so a mesh built or cleared later is noticed.
// Find keeps a mere question from adding the module.
const NavMesh* NavMeshAgent::Mesh() const {
    const NavigationWorld* navigation = NavigationWorld::Find(GetWorld());
    if (!navigation || !navigation->Mesh().IsBuilt()) return nullptr;
    return &navigation->Mesh();
}

Vector3 NavMeshAgent::Position() const {
    return updatePosition ? GetTransform().Position() : ownPosition_;
}

void NavMeshAgent::SetPosition(const Vector3& position) {
    ownPosition_ = position;
    if (updatePosition) GetTransform().SetPosition(position);
}

bool NavMeshAgent::IsOnNavMesh() const {
    const NavMesh* mesh = Mesh();
    if (!mesh) return false;
    const Vector3 position = Position();
    // With 0.1 m cells the reach is max(0.05, 0.15) = 0.15 m across, and half the agent's height
    // up and down.
    const float across = OnMeshTolerance(mesh->Settings());
    Vector3 nearest;
    if (!mesh->SamplePosition(position, {across, mesh->Settings().agentHeight * 0.5f, across},
                              &nearest))
        return false;
    // The nearest polygon's box may overlap the query box while its surface lies beyond.
    const float dx = nearest.x - position.x, dz = nearest.z - position.z;
    return dx * dx + dz * dz <= across * across;
}

// A failed warp changes nothing; a successful one drops the path, whose corners lead on from the
// old place.
bool NavMeshAgent::Warp(const Vector3& position) {
    const NavMesh* mesh = Mesh();
    Vector3 onMesh;
    if (!mesh || !mesh->SamplePosition(position, mesh->QueryExtents(), &onMesh)) return false;
    ResetPath();
    SetPosition(onMesh);
    return true;
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    const NavMesh* mesh = Mesh();
    if (!mesh) {
        path.Clear();
        return false;
    }
    return mesh->CalculatePath(Position(), target, path);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    ResetPath();
    if (!CalculatePath(target, path_)) {
        path_.Clear();
        return false;
    }
    // Corner 0 is the start, so walking aims at corner 1; a path with a single corner has only
    // index 0 to aim at.
    nextCorner_ = path_.Corners().size() > 1 ? 1 : 0;
    return true;
}

float NavMeshAgent::RemainingDistance() const {
    const auto& corners = path_.Corners();
    if (corners.empty()) return 0;
    float distance = Vector3::Distance(Position(), corners[nextCorner_]);
    for (size_t i = nextCorner_ + 1; i < corners.size(); ++i)
        distance += Vector3::Distance(corners[i - 1], corners[i]);
    return distance;
}

void NavMeshAgent::ResetPath() {
    path_.Clear();
    nextCorner_ = 0;
    velocity_ = Vector3::Zero();
}

void NavMeshAgent::OnEnabled() { ownPosition_ = GetTransform().Position(); }

void NavMeshAgent::OnUpdate() { Steer(DeltaTime()); }

void NavMeshAgent::Steer(float seconds) {
    // The time check also guards the division by `seconds` below. A zero step stops the velocity
    // but keeps the path.
    if (!HasPath() || seconds <= 0) {
        velocity_ = Vector3::Zero();
        return;
    }
    if (RemainingDistance() <= stoppingDistance) {
        ResetPath();
        return;
    }
    // Walk the corners in order, carrying what is left of this frame's step past each.
    const auto& corners = path_.Corners();
    const Vector3 start = Position();
    Vector3 position = start;
    // At 4 m/s for 0.5 s the budget is 2 m: a corner 1.5 m away is reached, and the remaining 0.5
    // m goes towards the next.
    float budget = speed * seconds;
    while (budget > 0 && nextCorner_ < corners.size()) {
        const float toCorner = Vector3::Distance(position, corners[nextCorner_]);
        if (toCorner > budget) {
            position = Vector3::MoveTowards(position, corners[nextCorner_], budget);
            budget = 0;
        } else {
            position = corners[nextCorner_];
            budget -= toCorner;
            ++nextCorner_;
        }
    }
    const bool arrived = nextCorner_ >= corners.size();
    if (arrived) nextCorner_ = corners.size() - 1;
    SetPosition(position);
    // Taken from the real displacement, so it falls below `speed` when the step turns a corner or
    // the path ends.
    velocity_ = (position - start) * (1.0f / seconds);
    if (arrived || RemainingDistance() <= stoppingDistance) {
        // Clears the path without ResetPath, so velocity_ still reports this step's movement; the
        // next Steer zeroes it.
        path_.Clear();
        nextCorner_ = 0;
    }
}

}  // namespace engine
