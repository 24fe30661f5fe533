#pragma once
/// MeshRenderer: draws a mesh with a material at its object's pose. The mesh is `mesh`
/// when set (a mesh asset or one built by code), else the built-in `shape` (from the
/// world's BuiltinAssets), else nothing. Renderers that share a mesh and a material are
/// drawn together in one instanced call. A component: its object owns it; the mesh and
/// material are referenced, not owned.

#include "engine/core/Component.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/PrimitiveShape.hpp"

namespace engine {

class MeshRenderer final : public Component {
    WHIRL_TYPE(MeshRenderer, Component)

public:
    static void Describe(TypeBuilder<MeshRenderer>& t);

    Ref<Mesh> mesh;
    /// Drawn when `mesh` is empty.
    PrimitiveShape shape;
    /// Empty draws with the world's default material (white, opaque, lit).
    Ref<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;

    /// Convenience for code: draw the standard built-in shape (clears `mesh`).
    void SetPrimitive(PrimitiveType type);
    /// What is drawn now: `mesh`, else the shape's built-in mesh, else null.
    const Mesh* DrawnMesh() const;
    /// The drawn mesh's bounds moved to world space (an enclosing axis-aligned box);
    /// empty at the object's position without a mesh.
    Bounds WorldBounds() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class RenderRegistry;
    size_t registryIndex_ = 0;
    // The built-in mesh of `shapeMeshFor_`, looked up again when the shape changes.
    mutable Ref<Mesh> shapeMesh_;
    mutable PrimitiveShape shapeMeshFor_;
};

}  // namespace engine
