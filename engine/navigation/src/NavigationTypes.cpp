/*
 * Adds the surface and agent component types to a type registry.
 */
#include "engine/navigation/Navigation.hpp"

namespace engine {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Add<NavMeshSurface>();
    registry.Add<NavMeshAgent>();
}

}  // namespace engine
