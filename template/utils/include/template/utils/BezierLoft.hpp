#pragma once
/// BezierLoft: sweeps a 2D profile (x, y of each ring's frame, metres) along the Bezier
/// on its own object and builds a mesh in that object's local space. The loft owns the
/// mesh it builds and reuses it on every build; the mesh lives until the loft is
/// destroyed, so a renderer that still holds it afterwards finds its Ref empty. The
/// Bezier and mesh renderer are looked up on first use and must be on this object.

#include "engine/core/Component.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "template/utils/Bezier.hpp"
#include "template/utils/PolyPath.hpp"

#include <memory>
#include <vector>

namespace Mirefold {

class BezierLoft : public engine::Component {
    WHIRL_TYPE(BezierLoft, engine::Component)

public:
    static void Describe(engine::TypeBuilder<BezierLoft>& t);

    std::vector<engine::Vector2> profile{{0, 0}, {1, 1}};
    /// When set, the x and y of its points replace `profile` at every build (drawn as a
    /// path in the scene rather than typed as numbers). Referenced, not owned.
    engine::Ref<PolyPath> profilePath;
    /// Offset of the returning copy of the profile when duplicationClose is set, metres.
    float thickness = 0.1f;
    /// Build a closed outline: out along the profile, back along a copy offset by
    /// thickness along the profile's normals.
    bool duplicationClose = false;
    /// Also join the last profile vertex back to the first.
    bool close = false;
    /// Rings per segment.
    int subCount = 20;
    /// Rebuild every frame.
    bool autoUpdate = false;

    /// Gives the mesh renderer on this object the freshly built mesh.
    void Build();
    /// Rebuilds and returns the owned mesh; with fewer than two profile points the mesh
    /// is left as it was (null before the first successful build).
    engine::Mesh* GenerateMesh();
    engine::Mesh* GetMesh() const { return mesh_.get(); }
    /// The outline actually swept (the profile, or its closed thick version).
    std::vector<engine::Vector2> WorkingProfile() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool FindBezier();
    void AddRing(const engine::Matrix4x4& frame, const std::vector<engine::Vector2>& outline, float v);

    std::unique_ptr<engine::Mesh> mesh_;
    engine::Ref<Bezier> bezier_;
    engine::Ref<engine::MeshRenderer> renderer_;
    // Scratch lists reused between builds so autoUpdate does not allocate every frame.
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector2> uvs_;
    std::vector<uint32_t> triangles_;
};

}  // namespace Mirefold
