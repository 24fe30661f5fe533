#pragma once
/// NavMeshBuildSettings: how a navigation mesh is carved from walkable geometry, as a
/// value (a field of NavMeshSurface, or passed to NavMesh::Build). Lengths in metres,
/// angles in degrees.

#include "engine/core/TypeDescription.hpp"

namespace engine {

struct NavMeshBuildSettings {
    WHIRL_RECORD(NavMeshBuildSettings)
    static void Describe(TypeBuilder<NavMeshBuildSettings>& t);

    /// The mesh keeps this far from walls and edges.
    float agentRadius = 0.5f;
    /// Free height an agent needs above the floor.
    float agentHeight = 2.0f;
    /// The highest step an agent walks up.
    float maxClimb = 0.4f;
    /// The steepest floor that is walkable.
    float maxSlope = 45.0f;
    /// Horizontal size of the voxels the geometry is sampled into.
    float cellSize = 0.1f;
    /// Vertical size of those voxels.
    float cellHeight = 0.1f;
    /// Islands smaller than this many square metres are dropped.
    float minRegionArea = 0.5f;
};

}  // namespace engine
