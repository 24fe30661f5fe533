#pragma once
/// NavMeshPath: the result of a path query, a value the caller owns and reuses. Corner
/// points are world positions in metres on the navigation mesh; corner 0 is the start.

#include <vector>

#include "engine/core/TypeDescription.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

enum class NavMeshPathStatus {
    Complete,  ///< the last corner is the goal (as placed on the mesh)
    Partial,   ///< the goal cannot be reached; the last corner is the nearest point that can
    Invalid,   ///< no path: the start or the goal is not near the mesh, or there is no mesh
};

class NavMeshPath {
public:
    const std::vector<Vector3>& Corners() const { return corners_; }
    NavMeshPathStatus Status() const { return status_; }
    /// Sum of the straight segments between the corners, metres.
    float Length() const;
    /// Back to no corners and Invalid.
    void Clear();

private:
    friend class NavMesh;
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
};

}  // namespace engine

WHIRL_ENUM(engine::NavMeshPathStatus, {"Complete", engine::NavMeshPathStatus::Complete},
           {"Partial", engine::NavMeshPathStatus::Partial},
           {"Invalid", engine::NavMeshPathStatus::Invalid})
