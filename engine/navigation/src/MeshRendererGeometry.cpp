/*
 * Turns what mesh renderers draw into world-space triangles for the navigation mesh build.
 * CollectMeshRenderers picks the renderers and passes each mesh with its local-to-world matrix to
 * AddTriangles, which appends to whatever the geometry already holds. Which way a triangle faces
 * matters here, because the build takes only upward faces as walkable.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshGeometry.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace engine {

void NavMeshGeometry::AddTriangles(const std::vector<Vector3>& localVertices,
                                   const std::vector<uint32_t>& triangles,
                                   const std::vector<Vector3>& normals, const Matrix4x4& matrix) {
    const size_t count = localVertices.size();
    // A missing or mismatched normal array leaves the mesh's own winding to decide.
    const bool hasNormals = normals.size() == count;
    // A mirroring matrix turns every triangle over; undo that on top of the local choice.
    const bool mirrored = matrix.Determinant() < 0;
    // Local indices are shifted past the vertices already stored: with 8 present, local index 2
    // becomes 10.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& v : localVertices) vertices.push_back(matrix.MultiplyPoint3x4(v));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= count || b >= count || c >= count) continue;  // Mesh refuses these already
        bool flip = mirrored;
        if (hasNormals) {
            const Vector3 face = Vector3::Cross(localVertices[b] - localVertices[a],
                                                localVertices[c] - localVertices[a]);
            // Only the sign counts, so the summed normals need no normalising. A face that opposes
            // its normals under a mirroring matrix flips twice and keeps the order a, b, c.
            if (Vector3::Dot(face, normals[a] + normals[b] + normals[c]) < 0) flip = !flip;
        }
        indices.insert(indices.end(), {base + static_cast<int>(a),
                                       base + static_cast<int>(flip ? c : b),
                                       base + static_cast<int>(flip ? b : c)});
    }
}

void CollectMeshRenderers(World& world, int layerMask, NavMeshGeometry& into) {
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        if ((layerMask & (1 << renderer->Owner().Layer())) == 0) continue;
        const Mesh* mesh = renderer->DrawnMesh();
        if (!mesh) continue;
        into.AddTriangles(mesh->Vertices(), mesh->Triangles(), mesh->Normals(),
                          renderer->GetTransform().LocalToWorldMatrix());
    }
}

}  // namespace engine
