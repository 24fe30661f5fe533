#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Mesh.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class MeshTest : public testing::WorldFixture {};

// A 2 x 1 quad on the xy plane facing -z: clockwise as seen from -z.
std::unique_ptr<Mesh> MakeQuadMesh() {
    auto quad = std::make_unique<Mesh>();
    Mesh& mesh = *quad;
    mesh.SetVertices({{-1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}, {1, -0.5f, 0}});
    mesh.SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_TRUE(mesh.SetTriangles({0, 1, 2, 0, 2, 3}));
    return quad;
}

TEST_F(MeshTest, FlatQuadGetsNormalsFacingItsFrontAndTightBounds) {
    auto quad = MakeQuadMesh();
    Mesh& mesh = *quad;
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    ASSERT_EQ(mesh.Normals().size(), 4u);
    for (const Vector3& n : mesh.Normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
    EXPECT_EQ(mesh.GetBounds().center, Vector3(0, 0, 0));
    EXPECT_EQ(mesh.GetBounds().extents, Vector3(1, 0.5f, 0));
    EXPECT_TRUE(mesh.IsValid());
}

TEST_F(MeshTest, TangentsFollowTheUDirection) {
    auto quad = MakeQuadMesh();
    Mesh& mesh = *quad;
    mesh.RecalculateNormals();
    mesh.RecalculateTangents();
    ASSERT_EQ(mesh.Tangents().size(), 4u);
    for (const Vector4& t : mesh.Tangents()) {
        EXPECT_NEAR(t.x, 1, 1e-5f);
        EXPECT_NEAR(t.y, 0, 1e-5f);
        EXPECT_TRUE(t.w == 1 || t.w == -1);
    }
}

TEST_F(MeshTest, BadTrianglesAreRefusedAndTheMeshKept) {
    auto quad = MakeQuadMesh();
    Mesh& mesh = *quad;
    const uint64_t version = mesh.Version();
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 4}));
    EXPECT_EQ(mesh.TriangleCount(), 2);
    EXPECT_EQ(mesh.Version(), version);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "whole number of triangles"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "past the 4 vertices"));
}

TEST_F(MeshTest, MismatchedAttributesMakeTheMeshInvalid) {
    auto quad = MakeQuadMesh();
    Mesh& mesh = *quad;
    mesh.SetNormals({{0, 0, -1}});
    EXPECT_FALSE(mesh.IsValid());
    mesh.SetNormals({});
    EXPECT_TRUE(mesh.IsValid());
    // Fewer vertices after the fact leave indices dangling.
    mesh.SetVertices({{0, 0, 0}});
    mesh.SetUVs({});
    EXPECT_FALSE(mesh.IsValid());
}

TEST_F(MeshTest, DynamicFlagAndVersionTrackChanges) {
    Mesh mesh;
    EXPECT_FALSE(mesh.IsDynamic());
    mesh.MarkDynamic();
    EXPECT_TRUE(mesh.IsDynamic());
    const uint64_t before = mesh.Version();
    mesh.SetVertices({{0, 0, 0}});
    EXPECT_GT(mesh.Version(), before);
}

// Every primitive: faces wind so that their geometric normal agrees with the stored
// normals (so back-face culling keeps the outside), and the size is as documented.
TEST_F(MeshTest, PrimitivesFaceOutwardWithTheDocumentedSizes) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},    {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Mesh& mesh = Mesh::Primitive(c.type);
        SCOPED_TRACE(mesh.Name());
        ASSERT_TRUE(mesh.IsValid());
        EXPECT_GT(mesh.TriangleCount(), 0);
        const Vector3 size = mesh.GetBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        EXPECT_EQ(mesh.GetBounds().center, Vector3::Zero());
        const auto& v = mesh.Vertices();
        const auto& n = mesh.Normals();
        const auto& t = mesh.Triangles();
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            if (face.SqrLength() < 1e-12f) continue;  // the poles of round shapes
            if (Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(Mesh::FindPrimitive("Capsule"), &Mesh::Primitive(PrimitiveType::Capsule));
    EXPECT_EQ(Mesh::FindPrimitive("Teapot"), nullptr);
}

}  // namespace
}  // namespace engine
