/*
 * Collects static colliders as boxes for the navigation mesh build. CollectStaticColliders reduces
 * each accepted collider to a half size around its centre, transforms the eight corners to world
 * space and lets AddBox append them as triangles. The two share one corner numbering, which kFaces
 * also indexes, so a change to it must be made in all three places.
 */
#include "engine/navigation/NavMeshGeometry.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {
namespace {

// Each face as four corner indices going round it.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// An attached rigid body excludes a collider because bodies can move while the built mesh stays
// fixed.
bool IsStaticGeometry(const Collider& c, int layerMask) {
    if (!c.IsActiveAndEnabled() || c.IsTrigger() || c.AttachedRigidBody()) return false;
    const int layer = c.Owner().Layer();
    return (layerMask & (1 << layer)) != 0;
}

}  // namespace

void NavMeshGeometry::AddBox(const Vector3 (&corners)[8]) {
    Vector3 centre = Vector3::Zero();
    for (const Vector3& c : corners) centre = centre + c * 0.125f;
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
    for (const auto& face : kFaces) {
        const Vector3& a = corners[face[0]];
        const Vector3 faceCentre = (a + corners[face[2]]) * 0.5f;
        // Orient by geometry rather than by a fixed winding, so mirrored transforms
        // (a negative scale) still give outward tops.
        const bool outward =
            Vector3::Dot(Vector3::Cross(corners[face[1]] - a, corners[face[2]] - a),
                         faceCentre - centre) >= 0;
        // For an unrotated box, face {0, 2, 6, 4} turns towards +x although it lies on the -x
        // side, so the product is negative and the order becomes 0, 4, 6, 2.
        const int order[4] = {face[0], outward ? face[1] : face[3], face[2],
                              outward ? face[3] : face[1]};
        // The quad is split along the diagonal from order[0] to order[2], with both halves wound
        // alike.
        indices.insert(indices.end(), {base + order[0], base + order[1], base + order[2],
                                       base + order[0], base + order[2], base + order[3]});
    }
}

void CollectStaticColliders(World& world, int layerMask, NavMeshGeometry& into) {
    for (Collider* collider : world.FindObjectsOfType<Collider>()) {
        if (!IsStaticGeometry(*collider, layerMask)) continue;
        const ColliderShape shape = collider->LocalShape();
        Vector3 half = shape.size * 0.5f;
        if (shape.kind == ColliderShape::Kind::Sphere) {
            half = Vector3{shape.radius, shape.radius, shape.radius};
        } else if (shape.kind == ColliderShape::Kind::Capsule) {
            half = Vector3{shape.radius, shape.radius, shape.radius};
            // The height includes the round ends, so half of it may not fall below the radius:
            // height 0.6 with radius 0.5 gives 0.5, not 0.3.
            const float along = std::max(shape.height * 0.5f, shape.radius);
            (shape.axis == 0 ? half.x : shape.axis == 1 ? half.y : half.z) = along;
        }
        const Transform& t = collider->GetTransform();
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the sides as AddBox expects: i = 6 gives -x, +y, +z.
            const Vector3 local{shape.center.x + ((i & 1) ? half.x : -half.x),
                                shape.center.y + ((i & 2) ? half.y : -half.y),
                                shape.center.z + ((i & 4) ? half.z : -half.z)};
            corners[i] = t.TransformPoint(local);
        }
        into.AddBox(corners);
    }
}

}  // namespace engine
