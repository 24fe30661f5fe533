/*
 * Chooses the mesh a component draws, works out its world-space box and keeps the component in its
 * world's registry while it is enabled. DrawnMesh makes the choice between an assigned mesh and a
 * built-in shape, and WorldBounds goes through it, so the box follows the same choice. The
 * built-in mesh is fetched on first need and cached with the shape it was fetched for.
 */
#include "engine/render/MeshRenderer.hpp"

#include <cmath>

#include "RenderRegistry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/BuiltinAssets.hpp"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh, "a mesh asset; wins over shape");
    t.Field("shape", &MeshRenderer::shape, "a built-in shape, drawn when there is no mesh");
    t.Field("material", &MeshRenderer::material, "null: the default lit material");
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::SetPrimitive(PrimitiveType type) {
    // DrawnMesh prefers an assigned mesh, so it has to go or the new shape would stay hidden.
    mesh = Ref<Mesh>();
    shape = PrimitiveShape{};
    shape.primitive = type;
}

const Mesh* MeshRenderer::DrawnMesh() const {
    if (const Mesh* own = mesh.Get()) return own;
    if (shape.primitive == PrimitiveType::None) return nullptr;
    // The cached mesh is stale as soon as any part of the shape differs, so shape may be written
    // directly without telling this class.
    if (!shapeMesh_ || !(shapeMeshFor_ == shape)) {
        shapeMesh_ = RenderModule::For(GetWorld()).Builtins().Primitive(shape);
        shapeMeshFor_ = shape;
    }
    return shapeMesh_.Get();
}

Bounds MeshRenderer::WorldBounds() const {
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    const Mesh* drawn = DrawnMesh();
    // With nothing to draw the box shrinks to a point at the object's position.
    if (!drawn) return {m.GetPosition(), Vector3::Zero()};
    const Bounds& local = drawn->GetBounds();
    // An affine box maps to a box whose half-size is |M| applied to the half-size.
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
        // Absolute values stop a rotation's signs from cancelling: half-sizes of 1 turned 45
        // degrees about z give 0.707 + 0.707 = 1.414 in x.
        extents[row] = std::abs(m(row, 0)) * local.extents.x +
                       std::abs(m(row, 1)) * local.extents.y +
                       std::abs(m(row, 2)) * local.extents.z;
    }
    return {m.MultiplyPoint3x4(local.center), extents};
}

void MeshRenderer::OnEnabled() {
    JoinRenderer(*this);
}
void MeshRenderer::OnDisabled() {
    LeaveRenderer(*this);
}

}  // namespace engine
