/*
 * Finds or creates the module holding a world's navigation mesh, and rebuilds that mesh from
 * collected geometry.
 */
#include "engine/navigation/NavigationWorld.hpp"

namespace engine {

NavigationWorld& NavigationWorld::For(World& world) {
    if (NavigationWorld* m = world.GetModule<NavigationWorld>()) return *m;
    return world.AddModule<NavigationWorld>();
}

NavigationWorld* NavigationWorld::Find(const World& world) {
    return world.GetModule<NavigationWorld>();
}

bool BuildNavMesh(World& world, const NavMeshBuildSettings& settings, int layerMask,
                  std::string* error, NavMeshGeometrySource source) {
    NavMeshGeometry geometry;
    if (source == NavMeshGeometrySource::RenderMeshes)
        CollectMeshRenderers(world, layerMask, geometry);
    else
        CollectStaticColliders(world, layerMask, geometry);
    // The module is added even if the build then fails. An empty collection makes Build fail
    // instead of clearing the old mesh.
    return NavigationWorld::For(world).Mesh().Build(geometry, settings, error);
}

}  // namespace engine
