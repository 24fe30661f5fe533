#include "support/WorldFixture.hpp"
#include "template/utils/BoxObjectPlacer.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/AssetFiles.hpp"

#include <limits>
#include <set>
#include <string>
#include <tuple>

namespace Mirefold {
namespace {

using engine::Vector3;
using GridIndex = BoxObjectPlacer::GridIndex;

class BoxObjectPlacerTest : public engine::testing::WorldFixture {
protected:
    // Each call creates a new object, so placers made within one test do not share settings. The
    // defaults give unit spacing and a hollow box.
    BoxObjectPlacer& Placer(Vector3 size, Vector3 spacing = {1, 1, 1}, bool fillInterior = false) {
        BoxObjectPlacer& placer = Create("placer").AddComponent<BoxObjectPlacer>();
        placer.size = size;
        placer.spacing = spacing;
        placer.fillInterior = fillInterior;
        return placer;
    }
    static std::vector<Vector3> Points(const BoxObjectPlacer& placer) {
        std::vector<Vector3> points;
        placer.IterateSpawnPoint([&](GridIndex, const Vector3& p) { points.push_back(p); });
        return points;
    }
    // The database is built on the first call and reused afterwards, so tests that never spawn do
    // not build it.
    engine::ObjectTemplate& Crate() {
        if (!db_) {
            engine::RegisterCoreTypes(types_);
            engine::RegisterDataTypes(types_);
            auto files = std::make_unique<engine::MemoryAssetFiles>();
            // The root's own position of 9, 9, 9 lies on no grid point used here, so a copy that
            // kept it would fail the position checks.
            files->Set("templates/Crate.template.json",
                       R"({"kind": "template", "root": {"name": "Crate", "position": [9, 9, 9]}})");
            db_ = std::make_unique<engine::AssetDatabase>(std::move(files), types_);
        }
        std::vector<std::string> problems;
        const engine::ObjectTemplate* crate = db_->LoadTemplate("templates/Crate", &problems);
        EXPECT_NE(crate, nullptr) << ::testing::PrintToString(problems);
        return const_cast<engine::ObjectTemplate&>(*crate);
    }

private:
    // Members are destroyed in reverse order, so the registry outlives the database that was
    // constructed with it.
    engine::TypeRegistry types_;
    std::unique_ptr<engine::AssetDatabase> db_;
};

TEST_F(BoxObjectPlacerTest, CountsOnTheSurfaceAndThroughTheVolume) {
    struct Case {
        const char* name;
        Vector3 size;
        Vector3 spacing;
        bool fillInterior;
        int expected;
    };
    // Each axis count is size over spacing, rounded to nearest with halves going to even. The
    // surface count is the full grid less its inner block: 4x4x4 gives 64 - 2x2x2 = 56. Size 6, 6,
    // 2 at spacing 2 gives 3x3x1 = 9, since a layer one point thick has no interior.
    const Case cases[] = {
        {"defaults: one point", {1, 1, 1}, {1, 1, 1}, false, 1},
        {"3x3x3 surface skips the centre", {3, 3, 3}, {1, 1, 1}, false, 26},
        {"3x3x3 filled", {3, 3, 3}, {1, 1, 1}, true, 27},
        {"4x4x4 surface", {4, 4, 4}, {1, 1, 1}, false, 64 - 8},
        {"2.5 rounds to the even 2", {2.5f, 1, 1}, {1, 1, 1}, false, 2},
        {"3.5 rounds to the even 4", {3.5f, 1, 1}, {1, 1, 1}, false, 4},
        {"spacing 2 halves the counts", {6, 6, 2}, {2, 2, 2}, false, 9},
        {"a zero count places nothing", {0.4f, 3, 3}, {1, 1, 1}, true, 0},
        {"a negative size places nothing", {-3, 3, 3}, {1, 1, 1}, true, 0},
        {"a zero spacing places nothing", {3, 3, 3}, {0, 1, 1}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxObjectPlacer& placer = Placer(c.size, c.spacing, c.fillInterior);
        EXPECT_EQ(placer.GetObjectCount(), c.expected);
        // The points are visited as well as counted, so the reported count and the iteration
        // cannot drift apart.
        EXPECT_EQ(static_cast<int>(Points(placer).size()), c.expected);
    }
}

// Counts past the range of int are exact; a grid past the placing bound is refused by
// name and leaves the last placing as it was.
TEST_F(BoxObjectPlacerTest, LargeGridsAreCountedIn64BitsAndRefusedAboveTheBound) {
    struct Case {
        const char* name;
        Vector3 size;
        bool fillInterior;
        int64_t expected;
    };
    const Case cases[] = {
        {"1291 cubed filled", {1291, 1291, 1291}, true, 2'151'685'171},
        {"1291 cubed surface", {1291, 1291, 1291}, false, 2'151'685'171 - int64_t(1289) * 1289 * 1289},
        {"past 64 bits saturates", {1e30f, 1e30f, 1e30f}, true, std::numeric_limits<int64_t>::max()},
        {"long but empty", {1e12f, 0, 1}, true, 0},
    };
    BoxObjectPlacer& placer = Placer({3, 3, 3});
    placer.SetObjectTemplate(&Crate());
    placer.UpdatePlacing();
    StepFrames(1);
    ASSERT_EQ(placer.GetTransform().ChildCount(), 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        placer.size = c.size;
        placer.fillInterior = c.fillInterior;
        EXPECT_EQ(placer.GetObjectCount(), c.expected);
        EXPECT_TRUE(Points(placer).empty());
        if (c.expected == 0) continue;
        placer.UpdatePlacing();
        StepFrames(1);
        EXPECT_EQ(placer.GetTransform().ChildCount(), 26) << "the last placing stays";
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "more than the 1000000 a placer may place"), 2)
            << "once for the points, once for the placing";
        if (c.expected < std::numeric_limits<int64_t>::max()) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::to_string(c.expected) + " points"));
        }
    }
}

// The index runs fastest along z, then y, then x. Along each axis the points spread evenly about
// the centre: two points around x = 10 lie at 9.5 and 10.5, and three around z = 0 lie at -1, 0
// and 1.
TEST_F(BoxObjectPlacerTest, GridIsCentredOnTheCentreInIterationOrder) {
    BoxObjectPlacer& placer = Placer({2, 1, 3});
    placer.center = {10, 0, 0};
    std::vector<std::tuple<int, int, int>> indices;
    std::vector<Vector3> points;
    placer.IterateSpawnPoint([&](GridIndex i, const Vector3& p) {
        indices.emplace_back(i.x, i.y, i.z);
        points.push_back(p);
    });
    const std::vector<std::tuple<int, int, int>> order = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2},
                                                          {1, 0, 0}, {1, 0, 1}, {1, 0, 2}};
    EXPECT_EQ(indices, order);
    EXPECT_EQ(points.front(), (Vector3{9.5f, 0, -1}));
    EXPECT_EQ(points.back(), (Vector3{10.5f, 0, 1}));
    EXPECT_EQ(Points(Placer({1, 1, 1})).front(), Vector3::Zero());
}

TEST_F(BoxObjectPlacerTest, UpdatePlacingTwiceLeavesOneSetOfChildrenAtThePoints) {
    BoxObjectPlacer& placer = Placer({3, 3, 3});
    placer.SetObjectTemplate(&Crate());
    placer.GetTransform().SetPosition({0, 5, 0});
    // This child was not spawned by the placer. The later count of exactly 26 shows that placing
    // clears existing children of any origin, so nothing else should be parented here.
    Create("bystander", &placer.GetTransform());
    placer.UpdatePlacing();
    placer.UpdatePlacing();
    // Gives removals that wait for the end of a frame the chance to finish before children are
    // counted.
    StepFrames(1);
    const engine::Transform& t = placer.GetTransform();
    ASSERT_EQ(t.ChildCount(), 26);
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < t.ChildCount(); ++i) {
        EXPECT_EQ(t.Child(i).Owner().Name(), "Crate");
        // Points are in the placer's own space. It sits at y = 5, so world positions would be
        // shifted by that amount.
        const Vector3 p = t.Child(i).LocalPosition();
        seen.emplace(p.x, p.y, p.z);
    }
    // The set merges equal positions, so 26 entries mean that no two children share a point.
    EXPECT_EQ(seen.size(), 26u);
    EXPECT_EQ(seen.count({0.0f, 0.0f, 0.0f}), 0u);
    EXPECT_EQ(t.Child(0).LocalPosition(), (Vector3{-1, -1, -1}));

    placer.Clear();
    StepFrames(1);
    EXPECT_EQ(t.ChildCount(), 0);
}

TEST_F(BoxObjectPlacerTest, PlacingWithoutTemplateOrWithZeroSpacingIsReported) {
    BoxObjectPlacer& placer = Placer({3, 3, 3});
    placer.UpdatePlacing();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "objectTemplate"));
    placer.SetObjectTemplate(&Crate());
    // The template is set by now, so this second attempt gets past that check and fails on the
    // spacing alone.
    placer.spacing = {1, 0, 1};
    placer.UpdatePlacing();
    StepFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "spacing"));
    EXPECT_EQ(placer.GetTransform().ChildCount(), 0);
}

}  // namespace
}  // namespace Mirefold
