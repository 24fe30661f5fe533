#include "engine/core/Log.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "navigation/NavigationFixture.hpp"

namespace engine::testing {
namespace {

class NavMeshBuildTest : public NavigationFixture {};

// A box with its top at y = 0 and sides of 2 * half. Corner order matters to AddBox: bit 0 of the
// index picks x, bit 1 picks y and bit 2 picks z, so corner 6 (binary 110) is {-half, 0, half}.
NavMeshGeometry Square(float half) {
    NavMeshGeometry g;
    const Vector3 corners[8] = {{-half, -1, -half}, {half, -1, -half}, {-half, 0, -half},
                                {half, 0, -half},   {-half, -1, half}, {half, -1, half},
                                {-half, 0, half},   {half, 0, half}};
    g.AddBox(corners);
    return g;
}

struct BadBuild {
    const char* name;
    NavMeshGeometry geometry;
    NavMeshBuildSettings settings;
    const char* error;
};

TEST_F(NavMeshBuildTest, ABadBuildSaysWhyAndKeepsTheMeshItHad) {
    // This good build gives the failing ones below something to keep.
    ASSERT_TRUE(Mesh().Build(Square(5), {}));
    NavMeshGeometry badIndex = Square(5);
    // A box has 8 vertices, so the valid indices are 0 to 7.
    badIndex.indices.back() = 99;
    NavMeshGeometry notANumber = Square(5);
    notANumber.vertices[3].y = std::nanf("");
    NavMeshBuildSettings noCells;
    noCells.cellSize = 0;
    NavMeshBuildSettings tooFine;
    // Paired below with a square 1000 m wide: at 0.01 m a cell that is 100,000 cells a side, or 10
    // billion in all.
    tooFine.cellSize = 0.01f;
    BadBuild cases[] = {
        {"nothing to walk on", {}, {}, "no walkable geometry"},
        {"an index past the vertices", badIndex, {}, "names vertex 99 of 8"},
        {"a vertex that is not a number", notANumber, {}, "not a finite number"},
        {"cells of no size", Square(5), noCells, "cellSize"},
        {"a grid too large to hold", Square(500), tooFine, "use larger cells"},
        {"a floor too small for the agent", Square(0.4f), {}, "no walkable surface"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Mesh().Build(c.geometry, c.settings, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        Vector3 hit;
        // The point {4, 0, 4} lies on the 10 m square built first. It must still be found after
        // each refused build.
        EXPECT_TRUE(Mesh().SamplePosition({4, 0, 4}, {0.5f, 1, 0.5f}, &hit))
            << "the mesh built before is gone";
    }
}

TEST_F(NavMeshBuildTest, OnlyStaticCollidersOnTheChosenLayersAreWalked) {
    // The five floors are 10 m wide with centres 20 m from the middle one, which leaves gaps of 10
    // m. A probe reaching 1 m each way can therefore touch no floor but the one it is meant for.
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& trigger = Box("Trigger", {20, -0.5f, 0}, {10, 1, 10});
    trigger.SetTrigger(true);
    BoxCollider& moving = Box("Crate", {-20, -0.5f, 0}, {10, 1, 10});
    moving.Owner().AddComponent<RigidBody>();
    BoxCollider& other = Box("OtherLayer", {0, -0.5f, 20}, {10, 1, 10});
    other.Owner().SetLayer(3);
    BoxCollider& off = Box("Disabled", {0, -0.5f, -20}, {10, 1, 10});
    off.SetEnabled(false);

    // The mask has every bit set but bit 3, so it leaves out the layer given to OtherLayer.
    ASSERT_TRUE(BuildNavMesh(GetWorld(), {}, ~(1 << 3)));
    struct Probe {
        const char* name;
        Vector3 at;
        bool walkable;
    } probes[] = {{"static floor", {0, 0, 0}, true},
                  {"trigger", {20, 0, 0}, false},
                  {"rigid body", {-20, 0, 0}, false},
                  {"layer left out", {0, 0, 20}, false},
                  {"disabled collider", {0, 0, -20}, false}};
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        // A null hit is allowed when the caller wants just the yes or no.
        EXPECT_EQ(Mesh().SamplePosition(p.at, {1, 1, 1}, nullptr), p.walkable);
    }
}

TEST_F(NavMeshBuildTest, ARotatedOrMirroredBoxStillHasItsTopUp) {
    SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}).Owner();
    // A negative scale on one axis turns the triangles' winding over, so a build that trusted the
    // winding would take the top for an underside.
    floor.GetTransform().SetLocalScale({-1, 1, 1});
    SceneObject& ramp = Box("Turned", {20, -0.5f, 0}, {10, 1, 10}).Owner();
    ramp.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    ASSERT_TRUE(BuildNavMesh(GetWorld(), {}, -1));
    EXPECT_TRUE(Mesh().SamplePosition({0, 0, 0}, {0.5f, 1, 0.5f}, nullptr));
    EXPECT_TRUE(Mesh().SamplePosition({20, 0, 0}, {0.5f, 1, 0.5f}, nullptr));
}

TEST_F(NavMeshBuildTest, ASurfaceBuildsAtStartAndReportsAFailure) {
    MakeLevel();
    auto& surface = Create("Navigation").AddComponent<NavMeshSurface>();
    // The surface builds when it starts, so a frame has to run before the mesh exists.
    StepFrames(1);
    EXPECT_TRUE(Mesh().IsBuilt());

    surface.layerMask = 1 << 5;  // nothing is on layer 5
    // A rebuild asked for by hand returns false and logs the object's name with the reason, while
    // the mesh from the start stays.
    EXPECT_FALSE(surface.BuildNavMesh());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Navigation'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no walkable geometry"));
    EXPECT_TRUE(Mesh().IsBuilt());
}

TEST_F(NavMeshBuildTest, MeshRenderersGiveTheSameLevelAsColliders) {
    // Sizes come from the scale here, where the collider level uses SetSize. No colliders are
    // made, so a build that read them would find nothing to walk on.
    auto renderer = [&](const std::string& name, Vector3 at, Vector3 scale) -> SceneObject& {
        SceneObject& o = Create(name);
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetLocalScale(scale);
        o.AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Cube);
        return o;
    };
    renderer("Floor", {0, -0.5f, 0}, {20, 1, 20});
    renderer("Wall", {0, 1, 0}, {2 * kWallHalfLength, 2, 1});
    // Mirrored: its triangles come out turned over unless the build allows for it.
    renderer("Island", {30, -0.5f, 0}, {-4, 1, 4});
    std::string error;
    ASSERT_TRUE(BuildNavMesh(GetWorld(), {}, -1, &error, NavMeshGeometrySource::RenderMeshes))
        << error;
    NavMeshPath path;
    ASSERT_TRUE(Mesh().CalculatePath({1, 0, -5}, {1, 0, 5}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Complete);
    // The start, at least one turn at the wall and the goal make three corners.
    EXPECT_GE(path.Corners().size(), 3u);
    EXPECT_TRUE(Mesh().SamplePosition({30, 0, 0}, {0.5f, 1, 0.5f}, nullptr));
    // No object here is on layer 5, so the mask must filter renderers just as it does colliders.
    EXPECT_FALSE(BuildNavMesh(GetWorld(), {}, 1 << 5, &error, NavMeshGeometrySource::RenderMeshes));
}

TEST_F(NavMeshBuildTest, TrianglesFaceTheWayTheirNormalsSay) {
    // One quad wound so that cross(b - a, c - a) points down: its winding says "upside down".
    const std::vector<Vector3> quad = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    const std::vector<uint32_t> down = {0, 1, 2, 0, 2, 3};
    const std::vector<Vector3> up(4, Vector3{0, 1, 0});
    struct Case {
        const char* name;
        std::vector<Vector3> normals;
        Vector3 scale;
        bool walkable;
    } cases[] = {{"normals up", up, {1, 1, 1}, true},
                 {"normals up, mirrored", up, {-1, 1, 1}, true},
                 {"no normals: the winding decides", {}, {1, 1, 1}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshGeometry g;
        g.AddTriangles(quad, down, c.normals, Matrix4x4::Scale(c.scale));
        std::string error;
        EXPECT_EQ(Mesh().Build(g, {}, &error), c.walkable) << error;
        Mesh().Clear();
    }
}

}  // namespace
}  // namespace engine::testing
