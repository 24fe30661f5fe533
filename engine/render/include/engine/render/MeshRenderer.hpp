#pragma once
/// MeshRenderer: draws a mesh with a material at its object's pose. Renderers that share
/// a mesh and a material are drawn together in one instanced call. A component: its
/// object owns it; the mesh and material are referenced, not owned.

#include "engine/core/Component.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class MeshRenderer final : public Component {
    WHIRL_TYPE(MeshRenderer, Component)

public:
    static void Describe(TypeBuilder<MeshRenderer>& t);

    Ref<Mesh> mesh;
    /// Empty draws with Material::Default().
    Ref<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;

    /// Convenience for code: mesh = the built-in primitive.
    void SetPrimitive(PrimitiveType type);
    /// The mesh's bounds moved to world space (an enclosing axis-aligned box); empty at
    /// the object's position without a mesh.
    Bounds WorldBounds() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class RenderRegistry;
    size_t registryIndex_ = 0;
};

}  // namespace engine
