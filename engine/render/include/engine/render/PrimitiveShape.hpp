#pragma once
/// PrimitiveShape: a built-in shape and its parameters, as a value — the `shape` a
/// MeshRenderer draws when it has no mesh of its own. BuildPrimitiveMesh makes the
/// triangles; the caller owns the result (renderers get theirs shared from
/// BuiltinAssets). Sizes are metres in the object's local space, centred on the origin.
///
/// Standard sizes (a `size` component of 0 keeps the standard on that axis):
/// Cube, RoundedBox, Sphere, Cone 1 x 1 x 1; Capsule, Cylinder 1 across and 2 tall along y;
/// Torus 1 across with a tube 0.25 thick (size.y is the tube's thickness); Plane
/// 10 x 10 on xz facing +y (size.y unused); Quad 1 x 1 on xy facing -z (size.z unused).

#include <memory>

#include "engine/core/TypeDescription.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Mesh;

enum class PrimitiveType { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone, Torus, RoundedBox };

struct PrimitiveShape {
    WHIRL_RECORD(PrimitiveShape)
    static void Describe(TypeBuilder<PrimitiveShape>& t);

    PrimitiveType primitive = PrimitiveType::None;
    /// The box the shape fills, metres; 0 on an axis keeps the standard size.
    Vector3 size = Vector3::Zero();
    /// Metres; RoundedBox only, at most half the shortest edge.
    float cornerRadius = 0.1f;
    /// Steps around round shapes (a quarter of them round each box corner).
    int segments = 20;

    /// Standard sizes filled in and parameters clamped: equal shapes make equal meshes.
    PrimitiveShape Normalized() const;
    friend bool operator==(const PrimitiveShape&, const PrimitiveShape&) = default;
};

/// The standard size of a primitive (zero for None).
Vector3 StandardPrimitiveSize(PrimitiveType type);

/// Triangles for `shape` (flat where it has edges, smooth where it is round, with uvs
/// and tangents); null for PrimitiveType::None.
std::unique_ptr<Mesh> BuildPrimitiveMesh(const PrimitiveShape& shape);

}  // namespace engine

WHIRL_ENUM(engine::PrimitiveType, {"None", engine::PrimitiveType::None},
           {"Cube", engine::PrimitiveType::Cube}, {"Sphere", engine::PrimitiveType::Sphere},
           {"Capsule", engine::PrimitiveType::Capsule},
           {"Cylinder", engine::PrimitiveType::Cylinder}, {"Plane", engine::PrimitiveType::Plane},
           {"Quad", engine::PrimitiveType::Quad}, {"Cone", engine::PrimitiveType::Cone},
           {"Torus", engine::PrimitiveType::Torus},
           {"RoundedBox", engine::PrimitiveType::RoundedBox})
