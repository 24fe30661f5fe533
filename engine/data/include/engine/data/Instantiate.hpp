#pragma once
/// Instantiate: clones of a live object tree or of a loaded template. The whole clone is
/// made inside one World::CreationBatch, so every object, component and reference of it
/// exists before any creation hook runs; the hooks of active clones run before the call
/// returns (or when an outer batch closes). Each new component's OnEdited runs after its
/// fields are set and before its OnCreate. The world owns the clones.
///
/// References inside the clone are redirected to the clone's own objects, transforms and
/// components (also inside lists and records); references to anything outside the
/// original tree are kept. Fields that are not described get their defaults.

#include <string_view>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/data/ObjectTemplate.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class AssetDatabase;

/// A clone of `original` and its subtree, the last child of `parent` (null: a root of the
/// main scene). With `keepWorldPose` the clone sits where the original is in the world;
/// without, it takes the original's local pose under its new parent.
SceneObject& Instantiate(SceneObject& original, Transform* parent = nullptr,
                         bool keepWorldPose = true);
/// The same, placed at a world position and rotation (local scale kept).
SceneObject& Instantiate(SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

/// The template's objects, the root the last child of `parent` (null: a root of the main
/// scene). The root's pose in the file is its local pose under `parent`, or with
/// `keepWorldPose` its world pose.
SceneObject& Instantiate(World& world, const ObjectTemplate& objectTemplate,
                         Transform* parent = nullptr, bool keepWorldPose = false);
/// The same, the root placed at a world position and rotation.
SceneObject& Instantiate(World& world, const ObjectTemplate& objectTemplate,
                         const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
/// Loads the template at `path` ("templates/Robot") if needed and instantiates it; null
/// (with the problems in the log) when it cannot be loaded.
SceneObject* Instantiate(World& world, AssetDatabase& assets, std::string_view path,
                         Transform* parent = nullptr);

}  // namespace engine
