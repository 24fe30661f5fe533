#include "engine/render/MeshRenderer.hpp"

#include <cmath>

#include "RenderRegistry.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::material);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::SetPrimitive(PrimitiveType type) {
    mesh = &Mesh::Primitive(type);
}

Bounds MeshRenderer::WorldBounds() const {
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    const Mesh* shape = mesh.Get();
    if (!shape) return {m.GetPosition(), Vector3::Zero()};
    const Bounds& local = shape->GetBounds();
    // An affine box maps to a box whose half-size is |M| applied to the half-size.
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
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
