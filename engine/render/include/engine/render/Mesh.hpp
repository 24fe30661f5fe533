#pragma once
/// Mesh: triangles with per-vertex positions, normals, texture coordinates, tangents and
/// optional colours, in the object's local space (metres). Built-in primitives belong to
/// the world's BuiltinAssets (RenderModule::Builtins()) and live as long as the world;
/// meshes built by code are owned by whoever made them, meshes loaded from data by the
/// asset database, and a renderer whose Ref has emptied draws nothing.
///
/// Front faces wind clockwise as seen from the side they face (the world is
/// left-handed), which is what RecalculateNormals assumes. In data (`*.asset.json` of
/// type "Mesh"): "vertices", "normals", "uvs", "colors" (lists, one per vertex or empty)
/// and "triangles" (three vertex indices per triangle).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/render/PrimitiveShape.hpp"

namespace engine {

class Mesh final : public Asset {
    WHIRL_TYPE(Mesh, Asset)

public:
    static void Describe(TypeBuilder<Mesh>& t);

    Mesh() = default;

    // Vertex data. Setting positions clears nothing else; attribute lists that do not
    // match the vertex count are ignored by the renderer (and reported by IsValid).
    void SetVertices(std::vector<Vector3> positions);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uvs);
    void SetTangents(std::vector<Vector4> tangents);
    void SetColors(std::vector<Color> colors);
    /// Three indices per triangle. Refused (logged, mesh unchanged) when the count is not
    /// a multiple of 3 or an index is outside the vertices.
    bool SetTriangles(std::vector<uint32_t> indices);

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& UVs() const { return uvs_; }
    const std::vector<Vector4>& Tangents() const { return tangents_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<uint32_t>& Triangles() const { return indices_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

    /// Area-weighted smooth normals from the triangles (shared vertices are smoothed;
    /// split vertices to get flat faces).
    void RecalculateNormals();
    /// Tangents from positions, normals and uvs; w is the bitangent's sign (+1 or -1).
    void RecalculateTangents();
    /// Local bounds from the vertex positions (empty at the origin when there are none).
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }

    /// A hint that this mesh changes often (trails of geometry, deforming meshes): the
    /// renderer keeps it in a buffer meant for frequent updates.
    void MarkDynamic() { dynamic_ = true; }
    bool IsDynamic() const { return dynamic_; }

    /// Indices in range, triangle count whole, every attribute list empty or matching.
    bool IsValid() const;
    /// Grows on every change, so back ends know to upload again.
    uint64_t Version() const { return version_; }

    /// After loading: the triangles from data are taken in, normals made when the data
    /// gives none, tangents when it has uvs, bounds recomputed and the change published.
    void OnEnabled() override;

private:
    static void CheckData(const Mesh& mesh, CheckReport& report);
    void Touch() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    // The triangles as data files write them; kept equal to indices_ so saving works.
    std::vector<int> dataTriangles_;
    Bounds bounds_{};
    bool dynamic_ = false;
    uint64_t version_ = 1;
};

}  // namespace engine
