#pragma once
/// NavigationWorld: the world module that owns the world's navigation mesh. The world
/// owns the module (made on first use by For); agents and surfaces reach the mesh
/// through it, so the mesh outlives every component that queries it.

#include <string>

#include "engine/core/World.hpp"
#include "engine/navigation/NavMesh.hpp"

namespace engine {

class NavigationWorld final : public WorldModule {
public:
    /// The world's module, added when it has none yet.
    static NavigationWorld& For(World& world);
    /// The world's module or null; never adds one.
    static NavigationWorld* Find(const World& world);

    NavMesh& Mesh() { return mesh_; }
    const NavMesh& Mesh() const { return mesh_; }

private:
    NavMesh mesh_;
};

/// Builds the world's navigation mesh from its static colliders or its mesh renderers on
/// `layerMask` (see CollectStaticColliders, CollectMeshRenderers). On failure the old
/// mesh stays, and `error` says why.
bool BuildNavMesh(World& world, const NavMeshBuildSettings& settings, int layerMask,
                  std::string* error = nullptr,
                  NavMeshGeometrySource source = NavMeshGeometrySource::PhysicsColliders);

}  // namespace engine
