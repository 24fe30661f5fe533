#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/BuiltinAssets.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderModule.hpp"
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
    for (const Vector3& n : mesh.Normals()) EXPECT_EQ(n, (Vector3{0, 0, -1}));
    EXPECT_EQ(mesh.GetBounds().center, (Vector3{0, 0, 0}));
    EXPECT_EQ(mesh.GetBounds().extents, (Vector3{1, 0.5f, 0}));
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

// Faces whose winding disagrees with their stored normals (back-face culling would drop
// the outside); degenerate triangles at poles and tips are skipped.
int InwardFaces(const Mesh& mesh) {
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    const auto& t = mesh.Triangles();
    int wrong = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        if (face.SqrLength() < 1e-12f) continue;
        if (Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
    }
    return wrong;
}

void ExpectSize(const Mesh& mesh, Vector3 size) {
    const Vector3 actual = mesh.GetBounds().Size();
    EXPECT_NEAR(actual.x, size.x, 1e-3f);
    EXPECT_NEAR(actual.y, size.y, 1e-3f);
    EXPECT_NEAR(actual.z, size.z, 1e-3f);
    EXPECT_EQ(mesh.GetBounds().center, Vector3::Zero());
}

PrimitiveShape Shape(PrimitiveType type, Vector3 size = Vector3::Zero(), float corner = 0.1f) {
    PrimitiveShape s;
    s.primitive = type;
    s.size = size;
    s.cornerRadius = corner;
    return s;
}

// Every primitive, standard and sized: faces wind so that their geometric normal agrees
// with the stored normals, and the shape fills exactly the box asked for.
TEST_F(MeshTest, PrimitivesFaceOutwardAndFillTheirSize) {
    struct Case {
        PrimitiveShape shape;
        Vector3 size;
    } cases[] = {
        {Shape(PrimitiveType::Cube), {1, 1, 1}},
        {Shape(PrimitiveType::Sphere), {1, 1, 1}},
        {Shape(PrimitiveType::Capsule), {1, 2, 1}},
        {Shape(PrimitiveType::Cylinder), {1, 2, 1}},
        {Shape(PrimitiveType::Plane), {10, 0, 10}},
        {Shape(PrimitiveType::Quad), {1, 1, 0}},
        {Shape(PrimitiveType::Cone), {1, 1, 1}},
        {Shape(PrimitiveType::Torus), {1, 0.25f, 1}},
        {Shape(PrimitiveType::RoundedBox), {1, 1, 1}},
        {Shape(PrimitiveType::Cube, {2, 0.5f, 3}), {2, 0.5f, 3}},
        {Shape(PrimitiveType::Capsule, {0.5f, 3, 0.5f}), {0.5f, 3, 0.5f}},
        // A capsule cannot be shorter than it is wide: it becomes a sphere.
        {Shape(PrimitiveType::Capsule, {1, 0.4f, 1}), {1, 1, 1}},
        {Shape(PrimitiveType::Cone, {0.5f, 2, 0}), {0.5f, 2, 1}},
        {Shape(PrimitiveType::Torus, {2, 0.5f, 2}), {2, 0.5f, 2}},
        {Shape(PrimitiveType::RoundedBox, {4, 0.5f, 1}, 0.2f), {4, 0.5f, 1}},
        // The corner radius is clamped to half the thinnest side.
        {Shape(PrimitiveType::RoundedBox, {2, 0.4f, 2}, 5), {2, 0.4f, 2}},
        {Shape(PrimitiveType::Plane, {3, 7, 2}), {3, 0, 2}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Mesh> mesh = BuildPrimitiveMesh(c.shape);
        ASSERT_TRUE(mesh);
        SCOPED_TRACE(::testing::Message() << mesh->Name() << " " << c.shape.size.x << " x "
                                          << c.shape.size.y << " x " << c.shape.size.z);
        ASSERT_TRUE(mesh->IsValid());
        EXPECT_GT(mesh->TriangleCount(), 0);
        ExpectSize(*mesh, c.size);
        EXPECT_EQ(InwardFaces(*mesh), 0);
    }
    EXPECT_EQ(BuildPrimitiveMesh(Shape(PrimitiveType::None)), nullptr);
}

// The round parts of a rounded box keep their radius whatever the box's proportions:
// every vertex lies at cornerRadius from the inner box, and the flat faces stay flat.
TEST_F(MeshTest, RoundedBoxCornersKeepTheirRadius) {
    const Vector3 half{2, 0.25f, 0.5f};
    const float radius = 0.2f;
    std::unique_ptr<Mesh> mesh = BuildPrimitiveMesh(Shape(PrimitiveType::RoundedBox, half * 2, radius));
    const Vector3 inner = half - Vector3::One() * radius;
    int onTop = 0;
    for (size_t i = 0; i < mesh->Vertices().size(); ++i) {
        const Vector3 p = mesh->Vertices()[i];
        const Vector3 core{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                           std::clamp(p.z, -inner.z, inner.z)};
        EXPECT_NEAR(Vector3::Distance(p, core), radius, 1e-4f) << i;
        if (std::abs(p.x) <= inner.x && std::abs(p.z) <= inner.z && p.y > 0) {
            EXPECT_NEAR(p.y, half.y, 1e-5f);
            EXPECT_EQ(mesh->Normals()[i], Vector3::Up());
            ++onTop;
        }
    }
    EXPECT_GE(onTop, 4);
}

// The world's built-ins: equal shapes share one mesh, other shapes get their own, and
// the meshes go with the world.
TEST_F(MeshTest, BuiltinShapesAreSharedPerShapeAndOwnedByTheWorld) {
    BuiltinAssets& builtins = RenderModule::For(GetWorld()).Builtins();
    Mesh* cube = builtins.Primitive(Shape(PrimitiveType::Cube));
    EXPECT_EQ(builtins.Primitive(Shape(PrimitiveType::Cube, {1, 1, 1})), cube);
    EXPECT_EQ(&builtins.Primitive(PrimitiveType::Cube), cube);
    // A corner radius means nothing to a cube; a size does.
    EXPECT_EQ(builtins.Primitive(Shape(PrimitiveType::Cube, {}, 0.3f)), cube);
    EXPECT_NE(builtins.Primitive(Shape(PrimitiveType::Cube, {2, 1, 1})), cube);
    EXPECT_EQ(builtins.Primitive(Shape(PrimitiveType::None)), nullptr);
    EXPECT_EQ(builtins.MeshCount(), 2u);

    MeshRenderer& r = Create("Box").AddComponent<MeshRenderer>();
    r.shape = Shape(PrimitiveType::Torus);
    const Ref<Mesh> drawn = const_cast<Mesh*>(r.DrawnMesh());
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn.Get(), builtins.Primitive(Shape(PrimitiveType::Torus)));
    // A mesh of its own wins over the shape; taking it away shows the shape again.
    std::unique_ptr<Mesh> own = BuildPrimitiveMesh(Shape(PrimitiveType::Quad));
    r.mesh = own.get();
    EXPECT_EQ(r.DrawnMesh(), own.get());
    r.mesh = Ref<Mesh>();
    EXPECT_EQ(r.DrawnMesh(), drawn.Get());
    r.shape.primitive = PrimitiveType::None;
    EXPECT_EQ(r.DrawnMesh(), nullptr);

    ResetWorld();
    EXPECT_FALSE(drawn);
}

}  // namespace
}  // namespace engine
