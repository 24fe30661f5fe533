/*
 * Stores vertex streams and triangle indices, checks them, and derives normals, tangents and
 * bounds. Triangles exist twice: dataTriangles_ is the signed list exposed as a field, indices_
 * the unsigned one the geometry code reads, and OnEnabled brings the second in line with the
 * first. Setters replace one stream and call Touch without refreshing derived data, so after a
 * vertex change recalculate normals, then tangents, which need them, and bounds.
 */
#include "engine/render/Mesh.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"

namespace engine {

void Mesh::Describe(TypeBuilder<Mesh>& t) {
    t.Field("vertices", &Mesh::vertices_, "metres, local");
    t.Field("normals", &Mesh::normals_, "one per vertex; none: made from the triangles");
    t.Field("uvs", &Mesh::uvs_, "one per vertex, or none");
    t.Field("colors", &Mesh::colors_, "one per vertex, or none");
    t.Field("triangles", &Mesh::dataTriangles_,
            "three vertex indices each, clockwise seen from the front")
        .Range(0, 2147483647);
    t.Check(&Mesh::CheckData);
}

// Checks the described fields and reports problems without changing the mesh. Tangents are not
// covered because they are not a described field; IsValid does look at them.
void Mesh::CheckData(const Mesh& mesh, CheckReport& report) {
    const size_t n = mesh.vertices_.size();
    auto perVertex = [&](std::string_view field, size_t size) {
        if (size != 0 && size != n)
            report.Problem(field,
                           fmt::format("expected one per vertex ({}) or none, found {}", n, size));
    };
    perVertex("normals", mesh.normals_.size());
    perVertex("uvs", mesh.uvs_.size());
    perVertex("colors", mesh.colors_.size());
    if (mesh.dataTriangles_.size() % 3 != 0)
        report.Problem("triangles", fmt::format("expected three indices per triangle, found {}",
                                                mesh.dataTriangles_.size()));
    for (size_t i = 0; i < mesh.dataTriangles_.size(); ++i) {
        // A negative index turns into a huge size_t in the cast, so this one comparison catches
        // both ends of the range.
        if (static_cast<size_t>(mesh.dataTriangles_[i]) >= n) {
            report.Problem(fmt::format("triangles[{}]", i),
                           fmt::format("expected a vertex index below {} (the vertex count), found {}",
                                       n, mesh.dataTriangles_[i]));
            return;  // one is enough to say the list is wrong
        }
    }
}

void Mesh::SetVertices(std::vector<Vector3> positions) {
    vertices_ = std::move(positions);
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Touch();
}
void Mesh::SetUVs(std::vector<Vector2> uvs) {
    uvs_ = std::move(uvs);
    Touch();
}
void Mesh::SetTangents(std::vector<Vector4> tangents) {
    tangents_ = std::move(tangents);
    Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}

// Indices are tested against the current vertices, so call SetVertices first. Either failure
// returns before anything is assigned, leaving the previous triangles in place.
bool Mesh::SetTriangles(std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Log::Errorf("render", "mesh '{}': {} triangle indices is not a whole number of triangles",
                    Name(), indices.size());
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertices_.size()) {
            Log::Errorf("render", "mesh '{}': triangle index {} is {}, past the {} vertices",
                        Name(), i, indices[i], vertices_.size());
            return false;
        }
    }
    indices_ = std::move(indices);
    // Keeps the field copy equal to indices_, so OnEnabled finds no difference and does not set
    // the triangles again.
    dataTriangles_.assign(indices_.begin(), indices_.end());
    Touch();
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3::Zero());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
        // Its length is twice the area, which weights the average.
        const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Sums are normalized once all triangles are in; doing it earlier would lose the area
    // weighting.
    for (Vector3& n : normals) n = n.Normalized();
    normals_ = std::move(normals);
    Touch();
}

void Mesh::RecalculateTangents() {
    const size_t n = vertices_.size();
    if (uvs_.size() != n || normals_.size() != n) {
        Log::Errorf("render", "mesh '{}': tangents need a normal and a uv per vertex", Name());
        return;
    }
    std::vector<Vector3> tan(n, Vector3::Zero()), bitan(n, Vector3::Zero());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        const Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
        const Vector2 d1 = uvs_[b] - uvs_[a], d2 = uvs_[c] - uvs_[a];
        // Solves the triangle's edges for the directions in which u and v grow. With uvs (0,0),
        // (1,0), (0,1), det is 1, so t is e1 and s is e2.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(det) < 1e-12f) continue;  // degenerate uv mapping: no direction to give
        const float r = 1.0f / det;
        const Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
        const Vector3 s = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t v : {a, b, c}) {
            tan[v] += t;
            bitan[v] += s;
        }
    }
    tangents_.assign(n, Vector4{1, 0, 0, 1});
    for (size_t v = 0; v < n; ++v) {
        const Vector3 normal = normals_[v];
        // Gram-Schmidt against the normal; fall back to any perpendicular.
        Vector3 t = (tan[v] - normal * Vector3::Dot(normal, tan[v])).Normalized();
        // Reached when no usable direction was summed, as for a vertex in no triangle. The axis
        // switches to Up when the normal lies close to x, since a cross product with a parallel
        // axis would vanish.
        if (t == Vector3::Zero()) {
            const Vector3 axis = std::abs(normal.x) < 0.9f ? Vector3::Right() : Vector3::Up();
            t = Vector3::Cross(axis, normal).Normalized();
        }
        // w records whether the uv mapping is mirrored. For normal (0,0,-1) and tangent (1,0,0)
        // the cross product is (0,-1,0); if v grows towards +y the dot product is negative and w
        // is -1.
        const float w = Vector3::Dot(Vector3::Cross(normal, t), bitan[v]) < 0 ? -1.0f : 1.0f;
        tangents_[v] = {t.x, t.y, t.z, w};
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of the box when the
        // mesh lies away from it.
        Vector3 lo = vertices_[0], hi = vertices_[0];
        for (const Vector3& v : vertices_) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    Touch();
}

// Tests the working indices_, not the field copy. An empty mesh passes, since empty streams are
// allowed and there are no indices to fail.
bool Mesh::IsValid() const {
    const size_t n = vertices_.size();
    auto fits = [n](size_t size) { return size == 0 || size == n; };
    if (!fits(normals_.size()) || !fits(uvs_.size()) || !fits(tangents_.size()) ||
        !fits(colors_.size()))
        return false;
    if (indices_.size() % 3 != 0) return false;
    for (uint32_t i : indices_)
        if (i >= n) return false;
    return true;
}

void Mesh::OnEnabled() {
    // Differing lengths count as unequal too. A negative value never matches, so it leads to a
    // rebuild, where it is clamped to 0 before SetTriangles checks the list.
    if (!std::equal(dataTriangles_.begin(), dataTriangles_.end(), indices_.begin(), indices_.end(),
                    [](int a, uint32_t b) { return a >= 0 && static_cast<uint32_t>(a) == b; })) {
        std::vector<uint32_t> indices;
        indices.reserve(dataTriangles_.size());
        for (int i : dataTriangles_) indices.push_back(static_cast<uint32_t>(std::max(i, 0)));
        SetTriangles(std::move(indices));
    }
    // Supplied normals are kept. This must precede the tangent step, whose size test would
    // otherwise fail for a mesh that came without normals; that test also avoids the error
    // RecalculateTangents logs.
    if (normals_.empty() && !indices_.empty()) RecalculateNormals();
    if (!uvs_.empty() && uvs_.size() == vertices_.size() && normals_.size() == vertices_.size())
        RecalculateTangents();
    RecalculateBounds();
}

}  // namespace engine
