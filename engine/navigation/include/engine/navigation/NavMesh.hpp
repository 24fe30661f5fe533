#pragma once
/// NavMesh: a navigation mesh and the queries on it. The owner (usually the world's
/// NavigationWorld) keeps it; Build replaces the whole mesh, so corners and positions
/// taken from it stay valid values but say nothing about the new mesh. Positions and
/// lengths are world metres, y up. Not thread-safe: queries share one search buffer.

#include <memory>
#include <string>

#include "engine/math/Vector3.hpp"
#include "engine/navigation/NavMeshBuildSettings.hpp"
#include "engine/navigation/NavMeshGeometry.hpp"
#include "engine/navigation/NavMeshPath.hpp"

namespace engine {

namespace navigation_detail {
struct DetourMesh;
}  // namespace navigation_detail

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds from `geometry`. On failure the previous mesh is kept and `error` (when
    /// given) says why, e.g. "no walkable surface" or a setting out of range.
    bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
               std::string* error = nullptr);
    bool IsBuilt() const;
    /// The settings of the mesh built last (defaults before any build).
    const NavMeshBuildSettings& Settings() const { return settings_; }
    /// Drops the mesh; every query then finds nothing.
    void Clear();

    /// The point of the mesh nearest to `position` within `halfExtents` of it (a box:
    /// x and z across, y up and down); false when there is none or a coordinate is not
    /// finite.
    bool SamplePosition(const Vector3& position, const Vector3& halfExtents,
                        Vector3* nearest) const;
    /// The shortest path from `from` to `to`, each first placed on the mesh within the
    /// mesh's query box (agentRadius across, agentHeight up and down). The path is
    /// Complete, Partial (ends at the reachable point nearest the goal) or Invalid (no
    /// corners; also for ends that are not finite). Returns path.Status() != Invalid.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;
    /// The half-extents CalculatePath uses to place its ends on the mesh.
    Vector3 QueryExtents() const;

private:
    std::unique_ptr<navigation_detail::DetourMesh> detour_;
    NavMeshBuildSettings settings_;
};

}  // namespace engine
