/*
 * Builds the world's navigation mesh from this component's settings, on start or on request
 * through the BuildNavMesh operation.
 */
#include "engine/navigation/NavMeshSurface.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/navigation/NavigationWorld.hpp"

namespace engine {

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
    t.Field("settings", &NavMeshSurface::settings);
    t.Field("layerMask", &NavMeshSurface::layerMask, "layers whose objects are walked on")
        .LayerMask();
    t.Field("useGeometry", &NavMeshSurface::useGeometry,
            "static colliders or what mesh renderers draw");
    t.Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

bool NavMeshSurface::BuildNavMesh() {
    std::string error;
    // The engine:: prefix is needed, since the member of the same name hides the free function.
    if (engine::BuildNavMesh(GetWorld(), settings, layerMask, &error, useGeometry)) return true;
    Log::Errorf("navigation", "NavMeshSurface on '{}': no navigation mesh built: {}",
                Owner().Name(), error);
    return false;
}

// The result can be dropped because BuildNavMesh has already logged a failure.
void NavMeshSurface::OnStart() { BuildNavMesh(); }

}  // namespace engine
