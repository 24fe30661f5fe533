#pragma once
/// engine/navigation: navigation meshes built with Recast from walkable geometry, path
/// queries with Detour, and agents that walk them. Depends on engine/core, and on
/// engine/physics and engine/render for the colliders and meshes walked on.

#include "engine/core/TypeRegistry.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshBuildSettings.hpp"
#include "engine/navigation/NavMeshGeometry.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "engine/navigation/NavMeshSurface.hpp"
#include "engine/navigation/NavigationWorld.hpp"

namespace engine {

/// Adds NavMeshAgent and NavMeshSurface (and through it the NavMeshBuildSettings record).
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace engine
