#pragma once
/// NavMeshGeometry: triangles a navigation mesh is built from, world positions in metres,
/// a value the caller owns. CollectStaticColliders fills it from a world's colliders.

#include <vector>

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
    bool Empty() const { return indices.empty(); }
};

/// Adds the enabled, non-trigger colliders without a rigid body (the level's static
/// geometry) whose objects are active and on a layer in `layerMask` (bit n = layer n).
/// Spheres and capsules count as the box around them.
void CollectStaticColliders(World& world, int layerMask, NavMeshGeometry& into);

}  // namespace engine
