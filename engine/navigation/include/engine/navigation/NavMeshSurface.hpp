#pragma once
/// NavMeshSurface: builds the world's navigation mesh when the scene starts, from the
/// static colliders (or the mesh renderers) on its layers. Owned by its scene object like every component; the
/// mesh it builds belongs to the world's NavigationWorld and stays after the surface is
/// destroyed. Lengths in metres (see NavMeshBuildSettings).

#include "engine/core/Component.hpp"
#include "engine/navigation/NavMeshBuildSettings.hpp"
#include "engine/navigation/NavMeshGeometry.hpp"

namespace engine {

class NavMeshSurface final : public Component {
    WHIRL_TYPE(NavMeshSurface, Component)

public:
    static void Describe(TypeBuilder<NavMeshSurface>& t);

    NavMeshBuildSettings settings;
    /// Layers whose objects are walkable geometry (bit n = layer n).
    int layerMask = -1;
    NavMeshGeometrySource useGeometry = NavMeshGeometrySource::PhysicsColliders;

    /// Builds now; false (and an error in the log naming the object) when it fails.
    bool BuildNavMesh();

protected:
    void OnStart() override;
};

}  // namespace engine
