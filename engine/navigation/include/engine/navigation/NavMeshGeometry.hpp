#pragma once
/// NavMeshGeometry: triangles a navigation mesh is built from, world positions in metres,
/// a value the caller owns. CollectStaticColliders and CollectMeshRenderers fill it from
/// a world's objects.

#include <vector>

#include <cstdint>

#include "engine/core/TypeDescription.hpp"

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class World;

struct NavMeshGeometry {
    std::vector<Vector3> vertices;
    /// Three vertex indices a, b, c per triangle; the side cross(b - a, c - a) points to
    /// is its top, and only a top facing up (within maxSlope) is walkable.
    std::vector<int> indices;

    /// Adds the 12 triangles of a box, tops outward, given its 8 corners ordered by the
    /// bits of their index (bit 0 x, bit 1 y, bit 2 z; set = the + side): corner 5 is
    /// (+x, -y, +z). Any affine image of a box (rotated, scaled, mirrored) works.
    void AddBox(const Vector3 (&corners)[8]);
    /// Adds triangles given in `matrix`'s local space. With `normals` (one per vertex)
    /// each triangle is turned so its top faces the way its vertex normals do; without,
    /// the winding is kept (a mirroring matrix is allowed for either way).
    void AddTriangles(const std::vector<Vector3>& localVertices,
                      const std::vector<uint32_t>& triangles, const std::vector<Vector3>& normals,
                      const Matrix4x4& matrix);
    bool Empty() const { return indices.empty(); }
};

/// Adds the enabled, non-trigger colliders without a rigid body (the level's static
/// geometry) whose objects are active and on a layer in `layerMask` (bit n = layer n).
/// Spheres and capsules count as the box around them.
void CollectStaticColliders(World& world, int layerMask, NavMeshGeometry& into);
/// Adds what the enabled MeshRenderers on active objects on `layerMask` draw (their mesh,
/// else their built-in shape), as placed now.
void CollectMeshRenderers(World& world, int layerMask, NavMeshGeometry& into);

/// Where a navigation mesh takes its walkable geometry from.
enum class NavMeshGeometrySource { PhysicsColliders, RenderMeshes };

}  // namespace engine

WHIRL_ENUM(engine::NavMeshGeometrySource,
           {"PhysicsColliders", engine::NavMeshGeometrySource::PhysicsColliders},
           {"RenderMeshes", engine::NavMeshGeometrySource::RenderMeshes})
