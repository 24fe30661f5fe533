#pragma once
/// Which object the pointer is over: a ray from the main camera through the pointer's
/// screen position, cast by a function the caller gives (a physics ray cast, or a stub in
/// tests). The nearest object hit that Input does not mark pass-through is the target, so
/// a dragged object never hides what lies under it. Installs the finder in the world's
/// Input so components get OnPointerEntered and OnPointerExited. The function must stay
/// valid while the world runs.

#include <functional>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Ray.hpp"

namespace engine {

/// Every object hit (the colliders' objects), nearest first; empty for nothing.
using RayCastFunction = std::function<std::vector<SceneObject*>(const Ray& ray, float maxDistance)>;

void InstallPointerTargets(World& world, RayCastFunction cast);

/// With the physics module in the build, casts into the world's PhysicsWorld (when it
/// has one at the time of the cast). Returns false when physics is not built in.
bool InstallPhysicsPointerTargets(World& world);

}  // namespace engine
