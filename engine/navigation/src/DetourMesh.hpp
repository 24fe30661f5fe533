#pragma once
// The Detour objects behind a NavMesh: the mesh and one query on it, freed together.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>

#include "engine/navigation/NavMeshBuildSettings.hpp"
#include "engine/navigation/NavMeshGeometry.hpp"

namespace engine::navigation_detail {

struct NavMeshFree {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavMeshQueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct DetourMesh {
    // The query points into the mesh, so it is declared last and freed first.
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshQueryFree> query;
    dtQueryFilter filter;
};

/// Runs Recast over the triangles and hands the result to Detour; null with `error` set
/// when the settings or the geometry make no mesh.
std::unique_ptr<DetourMesh> BuildDetourMesh(const NavMeshGeometry& geometry,
                                            const NavMeshBuildSettings& settings,
                                            std::string& error);

}  // namespace engine::navigation_detail
