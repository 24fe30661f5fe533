#include "support/WorldFixture.hpp"
#include "template/utils/Bezier.hpp"
#include "template/utils/BezierLineRenderer.hpp"
#include "template/utils/BezierLoft.hpp"
#include "template/utils/PolyPath.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

namespace Mirefold {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// A straight point at `z` whose handles lie one third of a unit before and after it,
// so every segment between neighbours is evenly parametrised along +z.
Bezier::Point StraightPoint(float z) {
    Bezier::Point p;
    p.position = {0, 0, z};
    p.inTangentHandle = {0, 0, z - 1.0f / 3.0f};
    // The twist handle lies one unit above its tangent handle and gives the frame its up
    // direction, here +y, so frames along the path are not rotated.
    p.inTangentTwistHandle = p.inTangentHandle + Vector3{0, 1, 0};
    p.outTangentHandle = {0, 0, z + 1.0f / 3.0f};
    p.outTangentTwistHandle = p.outTangentHandle + Vector3{0, 1, 0};
    return p;
}

class BezierTest : public engine::testing::WorldFixture {
protected:
    Bezier& Path(std::initializer_list<float> zs, bool loop = false) {
        Bezier& bezier = Create("path").AddComponent<Bezier>();
        // A new path already has two points, which would otherwise come before the ones given
        // here.
        bezier.controlPoints.clear();
        for (float z : zs) bezier.controlPoints.push_back(StraightPoint(z));
        bezier.loop = loop;
        return bezier;
    }
};

// Handles are stored in the path's own space, not relative to their point. Point 1 sits at z = 1
// and its out handle is also (0, 0, 1), so the two coincide.
TEST_F(BezierTest, NewPathHasTwoPointsWithTheHandlesOfANewPoint) {
    Bezier& bezier = Create().AddComponent<Bezier>();
    ASSERT_EQ(bezier.PointCount(), 2);
    EXPECT_EQ(bezier.controlPoints[1].position, (Vector3{0, 0, 1}));
    EXPECT_EQ(bezier.controlPoints[1].outTangentHandle, (Vector3{0, 0, 1}));
    EXPECT_EQ(bezier.controlPoints[0].InTangentPosition(), (Vector3{0, 0, -1}));
    EXPECT_EQ(bezier.controlPoints[0].OutRotation(), Quaternion::Identity());
}

TEST_F(BezierTest, CubicReturnsItsEndsExactlyAndTheBernsteinMix) {
    const Vector3 p0{1, 2, 3}, p1{4, -5, 6}, p2{-7, 8, 9}, p3{0.1f, 0.2f, 0.3f};
    EXPECT_TRUE(Vector3::ExactlyEqual(Bezier::BezierPathCalculation(p0, p1, p2, p3, 0), p0));
    EXPECT_TRUE(Vector3::ExactlyEqual(Bezier::BezierPathCalculation(p0, p1, p2, p3, 1), p3));
    // t = 0.5 weighs the points 1/8, 3/8, 3/8, 1/8.
    EXPECT_EQ(Bezier::BezierPathCalculation(p0, p1, p2, p3, 0.5f), (p0 + p1 * 3 + p2 * 3 + p3) * 0.125f);
    // Not clamped: t = 2 lies beyond p3 on a straight even segment.
    EXPECT_EQ(Bezier::BezierPathCalculation({0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, 2), (Vector3{0, 0, 6}));
}

// Three open points make segments 0 and 1. Index 2 names an existing point but starts a segment
// just when the path loops, while -1 and 3 are out of range.
TEST_F(BezierTest, LastPointStartsASegmentOnlyOnALoop) {
    Bezier& open = Path({0, 1, 2});
    Matrix4x4 frame;
    EXPECT_TRUE(open.LocalEvaluate(1, 0.5f, frame));
    EXPECT_EQ(frame.GetPosition(), (Vector3{0, 0, 1.5f}));
    // Filled with a position no evaluation would give, to prove that a failed call overwrites the
    // frame with the identity instead of leaving it alone.
    frame = Matrix4x4::TRS({9, 9, 9}, Quaternion::Identity(), Vector3::One());
    EXPECT_FALSE(open.LocalEvaluate(2, 0.5f, frame));
    EXPECT_EQ(frame.GetPosition(), Vector3::Zero());
    EXPECT_FALSE(open.LocalEvaluate(-1, 0.5f, frame));
    EXPECT_FALSE(open.LocalEvaluate(3, 0.5f, frame));

    // The closing segment runs from the last point to point 0 through point 0's
    // in-tangent handle.
    open.loop = true;
    // Moved off the axis so that the closing curve bends. On a straight line, using the wrong
    // handle could go unnoticed.
    open.controlPoints[0].inTangentHandle = {5, 0, 0};
    EXPECT_TRUE(open.LocalEvaluate(2, 1.0f, frame));
    EXPECT_EQ(frame.GetPosition(), Vector3::Zero());
    EXPECT_TRUE(open.LocalEvaluate(2, 0.5f, frame));
    const Vector3 expected = Bezier::BezierPathCalculation({0, 0, 2}, {0, 0, 2 + 1.0f / 3.0f}, {5, 0, 0}, {0, 0, 0}, 0.5f);
    EXPECT_EQ(frame.GetPosition(), expected);
}

TEST_F(BezierTest, FramesTurnFromOutRotationToTheNextInRotationAndFollowTheObject) {
    Bezier& bezier = Path({0, 1});
    // Twist the up direction at the far end by 90 degrees about the path.
    bezier.controlPoints[1].inTangentTwistHandle = bezier.controlPoints[1].inTangentHandle + Vector3{1, 0, 0};
    Matrix4x4 frame;
    ASSERT_TRUE(bezier.LocalEvaluate(0, 0.5f, frame));
    const Vector3 up = frame.MultiplyVector(Vector3::Up());
    EXPECT_EQ(up, (Vector3{1, 1, 0}.Normalized()));
    ASSERT_TRUE(bezier.LocalEvaluate(0, 1.5f, frame));  // rotation t clamped, position not
    EXPECT_EQ(frame.MultiplyVector(Vector3::Up()), (Vector3{1, 0, 0}));

    bezier.GetTransform().SetPosition({10, 0, 0});
    EXPECT_TRUE(bezier.Evaluate(0, 0.5f, frame));
    EXPECT_EQ(frame.GetPosition(), (Vector3{10, 0, 0.5f}));
    EXPECT_FALSE(bezier.Evaluate(1, 0.5f, frame));
    EXPECT_EQ(frame.GetPosition(), (Vector3{10, 0, 0}));  // the identity, moved too
}

// The second segment is two units long with its handles a third of a unit from the ends, so its
// samples are uneven. They still run straight forward, and the chords add up to 2, for a total of
// 3. No samples or a single point give 0.
TEST_F(BezierTest, LengthSumsOpenSegmentsOnly) {
    Bezier& bezier = Path({0, 1, 3});
    EXPECT_NEAR(bezier.GetApproximateLength(10), 3.0f, 1e-4f);
    bezier.loop = true;  // the closing segment is not counted
    EXPECT_NEAR(bezier.GetApproximateLength(10), 3.0f, 1e-4f);
    EXPECT_EQ(bezier.GetApproximateLength(0), 0.0f);
    bezier.controlPoints.resize(1);
    EXPECT_EQ(bezier.GetApproximateLength(10), 0.0f);
}

// Five points over a length of 2 leave four gaps of 0.5, with the last point on the end of the
// path.
TEST_F(BezierTest, PointsBySampleDistanceIncludeBothEnds) {
    Bezier& bezier = Path({0, 1, 2});
    const std::vector<Matrix4x4> points = bezier.GetPoints(5, 20);
    ASSERT_EQ(points.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(points[i].GetPosition(), (Vector3{0, 0, 0.5f * i})) << i;
}

class BezierLineRendererTest : public BezierTest {
protected:
    // Adds both components to the path's object, the line renderer before the rebuild that writes
    // into it. The positions are in the path's local space, hence the check on useWorldSpace. Call
    // it once per path, since every call adds another pair.
    std::vector<Vector3> Sample(Bezier& bezier, int segmentCount) {
        auto& line = bezier.Owner().AddComponent<engine::LineRenderer>();
        auto& sampler = bezier.Owner().AddComponent<BezierLineRenderer>();
        sampler.segmentCount = segmentCount;
        sampler.Rebuild();
        EXPECT_FALSE(line.useWorldSpace);
        EXPECT_EQ(line.loop, bezier.loop);
        return line.Positions();
    }
};

// Neighbouring segments both write the point they share, so z = 1 appears twice. Two segments of 2
// steps give 2 * 3 = 6 positions; a count of 0 is treated as 1 and gives 2 * 2 = 4. The loop adds
// a third segment that ends on the first point.
TEST_F(BezierLineRendererTest, EachSegmentGivesSegmentCountPlusOnePositions) {
    struct Case {
        const char* name;
        bool loop;
        int segmentCount;
        std::vector<float> expectedZ;
    };
    const Case cases[] = {
        {"open, 2 steps", false, 2, {0, 0.5f, 1, 1, 1.5f, 2}},
        {"open, 0 counts as 1", false, 0, {0, 1, 1, 2}},
        {"loop closes back to 0", true, 1, {0, 1, 1, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        const std::vector<Vector3> positions = Sample(Path({0, 1, 2}, c.loop), c.segmentCount);
        ASSERT_EQ(positions.size(), c.expectedZ.size());
        for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], (Vector3{0, 0, c.expectedZ[i]})) << i;
    }
}

TEST_F(BezierLineRendererTest, MissingLineRendererIsReportedNotFatal) {
    Bezier& bezier = Path({0, 1});
    auto& sampler = bezier.Owner().AddComponent<BezierLineRenderer>();
    sampler.Rebuild();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LineRenderer"));
}

class BezierLoftTest : public BezierTest {
protected:
    // The renderer is added as well because Build hands the finished mesh to the one on the same
    // object.
    BezierLoft& Loft(Bezier& bezier) {
        bezier.Owner().AddComponent<engine::MeshRenderer>();
        return bezier.Owner().AddComponent<BezierLoft>();
    }
};

// A segment gives subCount rings, and the last open segment gives one more to finish the path. On
// a loop that extra ring stays where it is and the closing segment adds another 20, so 20 + 21 +
// 20 = 61. V counts 40 steps over the two open segments, so the last ring of the third is (2 * 20
// + 19) / 40 = 59/40.
TEST_F(BezierLoftTest, RingCountsPerPath) {
    struct Case {
        const char* name;
        std::initializer_list<float> points;
        bool loop;
        int subCount;
        int expectedRings;
        float lastV;
    };
    const Case cases[] = {
        {"open, three points: 20 + 21 rings", {0, 1, 2}, false, 20, 41, 1.0f},
        {"open, two points", {0, 1}, false, 4, 5, 1.0f},
        {"loop, three points: 20 + 21 + 20 rings", {0, 1, 2}, true, 20, 61, 59.0f / 40.0f},
        {"one open point: nothing", {0}, false, 20, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        BezierLoft& loft = Loft(Path(c.points, c.loop));
        loft.subCount = c.subCount;
        const engine::Mesh* mesh = loft.GenerateMesh();
        ASSERT_NE(mesh, nullptr);
        const int ringSize = 3;  // a two-point profile plus its seam vertex
        ASSERT_EQ(mesh->VertexCount(), c.expectedRings * ringSize);
        // A two-point profile spans one quad, or two triangles, between neighbouring rings. The
        // maximum keeps the expectation at 0 instead of -2 when there are no rings.
        EXPECT_EQ(mesh->TriangleCount(), std::max(c.expectedRings - 1, 0) * 2);
        EXPECT_TRUE(mesh->IsValid());
        // Without rings the UV list is empty, and reading its last element would be undefined.
        if (c.expectedRings > 0) {
            EXPECT_FLOAT_EQ(mesh->UVs().back().y, c.lastV);
        }
    }
}

TEST_F(BezierLoftTest, RingsSitOnTheFramesAndJoinWithTheirNeighbours) {
    BezierLoft& loft = Loft(Path({0, 1}));
    loft.profile = {{0, 0}, {1, 0}, {1, 1}};
    loft.subCount = 1;
    loft.close = true;
    const engine::Mesh& mesh = *loft.GenerateMesh();
    ASSERT_EQ(mesh.VertexCount(), 8);  // two rings of 3 + seam
    EXPECT_EQ(mesh.Vertices()[5], (Vector3{1, 0, 1}));
    EXPECT_EQ(mesh.Vertices()[6], (Vector3{1, 1, 1}));
    EXPECT_EQ(mesh.Vertices()[7], (Vector3{0, 0, 1}));  // the seam repeats the first
    EXPECT_FLOAT_EQ(mesh.UVs()[7].x, 1.0f);
    // close joins 3 quads, not 2; the first quad is (v, v-L-1, v-L), (v, v-L, v+1).
    ASSERT_EQ(mesh.TriangleCount(), 6);
    // L is the number of profile points, 3, and a ring holds L + 1 = 4 vertices because of the
    // seam. The second ring starts at v = 4, which gives v-L-1 = 0, v-L = 1 and v+1 = 5.
    const std::vector<uint32_t> first(mesh.Triangles().begin(), mesh.Triangles().begin() + 6);
    EXPECT_EQ(first, (std::vector<uint32_t>{4, 0, 1, 4, 1, 5}));
}

// The outline follows the profile and then returns over the shifted copy in reverse order, so n
// points become 2n. At the corner the edge normals (0, 1) and (-1, 0) add up to a diagonal. It is
// scaled to a length of 0.1, so x and y each move by 0.1 / sqrt(2), about 0.0707.
TEST_F(BezierLoftTest, DuplicationCloseRunsBackAlongAnOffsetCopy) {
    struct Case {
        std::vector<Vector2> profile;
        std::vector<Vector2> outline;
    };
    const float s = 0.1f / std::sqrt(2.0f);
    const Case cases[] = {
        {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 0.1f}, {0, 0.1f}}},
        // At a corner the offset follows the sum of both edges' normals.
        {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {1 - 0.1f, 1}, {1 - s, s}, {0, 0.1f}}},
    };
    for (const Case& c : cases) {
        ResetWorld();
        BezierLoft& loft = Loft(Path({0, 1}));
        loft.profile = c.profile;
        loft.duplicationClose = true;
        const std::vector<Vector2> outline = loft.WorkingProfile();
        ASSERT_EQ(outline.size(), c.outline.size());
        for (size_t i = 0; i < outline.size(); ++i) {
            EXPECT_NEAR(outline[i].x, c.outline[i].x, 1e-5f) << i;
            EXPECT_NEAR(outline[i].y, c.outline[i].y, 1e-5f) << i;
        }
    }
}

// The build copies the path's x and y into the loft's own profile, replacing the values set by
// hand. The copy is what remains once the path's object has been destroyed, so later builds
// continue with the two points read last.
TEST_F(BezierLoftTest, AProfilePathReplacesTheProfileAtEveryBuild) {
    BezierLoft& loft = Loft(Path({0, 1}));
    auto& drawn = Create("Profile").AddComponent<PolyPath>();
    drawn.points = {{{0, 0, 7}, {}}, {{2, 0, 7}, {}}, {{2, 3, 7}, {}}};  // z is not part of a profile
    loft.profile = {{9, 9}, {8, 8}};
    loft.profilePath = &drawn;
    loft.subCount = 1;
    const engine::Mesh* mesh = loft.GenerateMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(loft.profile, (std::vector<Vector2>{{0, 0}, {2, 0}, {2, 3}}));
    ASSERT_EQ(mesh->VertexCount(), 8);  // two rings of three plus the seam
    EXPECT_EQ(mesh->Vertices()[2], (Vector3{2, 3, 0}));

    drawn.points.pop_back();  // an edit to the path shows at the next build
    loft.GenerateMesh();
    EXPECT_EQ(loft.profile.size(), 2u);

    GetWorld().Destroy(drawn.Owner());
    StepFrames(1);
    loft.GenerateMesh();  // the path is gone: the last profile stays
    EXPECT_EQ(loft.profile.size(), 2u);
}

// A profile of one point cannot form a surface. Before the first build that means a null result;
// afterwards the existing mesh is returned with its contents unchanged.
TEST_F(BezierLoftTest, BuildReusesOneMeshAndAShortProfileKeepsIt) {
    Bezier& bezier = Path({0, 1});
    BezierLoft& loft = Loft(bezier);
    loft.profile = {{0, 0}};
    EXPECT_EQ(loft.GenerateMesh(), nullptr);

    loft.profile = {{0, 0}, {1, 0}};
    loft.Build();
    engine::Mesh* built = loft.GetMesh();
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->IsDynamic());
    EXPECT_EQ(bezier.Owner().GetComponent<engine::MeshRenderer>()->mesh.Get(), built);
    const int vertices = built->VertexCount();

    loft.subCount = 2;  // fewer rings: the attribute lists must shrink together
    loft.Build();
    // The same mesh object has to be refilled, so the pointer held by the renderer remains good.
    EXPECT_EQ(loft.GetMesh(), built);
    EXPECT_LT(built->VertexCount(), vertices);
    EXPECT_TRUE(built->IsValid());

    loft.profile = {{5, 5}};
    EXPECT_EQ(loft.GenerateMesh(), built);
    // Still the counts of the build before: subCount 2 gives three rings, each with two profile
    // points and the seam.
    EXPECT_EQ(built->VertexCount(), 3 * 3);
}

}  // namespace
}  // namespace Mirefold
