// NavMesh for a browser build that has no Recast/Detour (their source could not be had
// when the web libraries were built): every build fails with a reason and every query
// finds nothing, as for a mesh that was never built. Agents then stand still instead of
// the whole game failing to link.

#include "engine/navigation/NavMesh.hpp"

#include <algorithm>

namespace engine {

namespace navigation_detail {
struct DetourMesh {};
}  // namespace navigation_detail

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

bool NavMesh::Build(const NavMeshGeometry&, const NavMeshBuildSettings&, std::string* error) {
    if (error) *error = "this browser build has no Recast/Detour: navigation meshes cannot be built";
    return false;
}

bool NavMesh::IsBuilt() const { return false; }

void NavMesh::Clear() { detour_.reset(); }

Vector3 NavMesh::QueryExtents() const {
    const float across = std::max(settings_.agentRadius, 2 * settings_.cellSize);
    return {across, settings_.agentHeight, across};
}

bool NavMesh::SamplePosition(const Vector3&, const Vector3&, Vector3*) const { return false; }

bool NavMesh::CalculatePath(const Vector3&, const Vector3&, NavMeshPath& path) const {
    path.Clear();
    return false;
}

}  // namespace engine
