/*
 * Checks how a moving object's trail grows, ages out and restarts, and how a line stores its
 * points and turns them into world space. The trail tests share one helper that builds a trail
 * with a known lifetime and spacing, and another that moves its object and steps the world in
 * turn. The line tests step no frames and read results straight back from the component.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class TrailTest : public testing::WorldFixture {
protected:
    TrailRenderer& MakeTrail() {
        TrailRenderer& t = Create("Trail").AddComponent<TrailRenderer>();
        // The distances and waits in the trail tests are chosen around these two values: steps of
        // 0.5 exceed the spacing, and waits of 0.6 s or more outlast the lifetime.
        t.time = 0.5f;
        t.minVertexDistance = 0.1f;
        return t;
    }
    void MoveAndStep(TrailRenderer& t, Vector3 step, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Moving before stepping lets each frame see a new position; stepping once after all
            // moves would show the trail only the last one.
            t.GetTransform().Translate(step);
            StepFrames(1);
        }
    }
};

TEST_F(TrailTest, RecordsPositionsWhileEmittingWithTheNewestAtTheObject) {
    TrailRenderer& t = MakeTrail();
    MoveAndStep(t, {0.5f, 0, 0}, 10);
    EXPECT_GE(t.PositionCount(), 10);
    EXPECT_EQ(t.Points().back().position, t.GetTransform().Position());
    // Oldest first.
    EXPECT_LT(t.Points().front().position.x, t.Points().back().position.x);
}

TEST_F(TrailTest, SmallMovesUpdateTheHeadInsteadOfAddingPoints) {
    TrailRenderer& t = MakeTrail();
    MoveAndStep(t, {0.01f, 0, 0}, 5);  // 5 cm in all: under minVertexDistance
    EXPECT_LE(t.PositionCount(), 2);
    EXPECT_EQ(t.Points().back().position, t.GetTransform().Position());
}

TEST_F(TrailTest, PointsAgeOutAndNothingIsAddedWhileNotEmitting) {
    TrailRenderer& t = MakeTrail();
    MoveAndStep(t, {0.5f, 0, 0}, 10);
    t.emitting = false;
    MoveAndStep(t, {0.5f, 0, 0}, 10);  // the object moves on; the trail stays behind
    // Holds only while those ten frames take less than the 0.5 s lifetime.
    EXPECT_GT(t.PositionCount(), 0);
    // Ten emitting steps of 0.5 ended at x = 5; the object is now at 10.
    EXPECT_LT(t.Points().back().position.x, 5.0f + 1e-4f);
    StepSeconds(0.6f);
    EXPECT_EQ(t.PositionCount(), 0);
    t.emitting = true;
    MoveAndStep(t, {0.5f, 0, 0}, 3);
    EXPECT_GE(t.PositionCount(), 3);
}

TEST_F(TrailTest, AStillObjectKeepsOnlyItsHead) {
    TrailRenderer& t = MakeTrail();
    MoveAndStep(t, {0.5f, 0, 0}, 5);
    // Twice the lifetime, so the points behind expire while emitting keeps one at the object.
    StepSeconds(1);
    EXPECT_EQ(t.PositionCount(), 1);
}

TEST_F(TrailTest, ReEnablingStartsAFreshTrail) {
    TrailRenderer& t = MakeTrail();
    MoveAndStep(t, {0.5f, 0, 0}, 5);
    t.SetEnabled(false);
    t.GetTransform().SetPosition({100, 0, 0});
    t.SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(t.PositionCount(), 1);
}

class LineTest : public testing::WorldFixture {};

TEST_F(LineTest, LocalPositionsFollowTheObjectWorldOnesDoNot) {
    SceneObject& o = Create("Line");
    o.GetTransform().SetPosition({1, 0, 0});
    o.GetTransform().SetEulerAngles({0, 90, 0});  // local +x becomes world -z
    o.GetTransform().SetLocalScale({2, 2, 2});
    LineRenderer& line = o.AddComponent<LineRenderer>();
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    line.SetPositions(points);
    ASSERT_EQ(line.PositionCount(), 3);
    // useWorldSpace is still at its default, so the transform leaves the points alone.
    auto world = line.WorldPositions();
    EXPECT_EQ(world[1], (Vector3{1, 0, 0}));
    line.useWorldSpace = false;
    world = line.WorldPositions();
    EXPECT_EQ(world[0], (Vector3{1, 0, 0}));
    // Scale, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), turns to (0, 0, -2), and
    // moves to (1, 0, -2).
    EXPECT_EQ(world[1], (Vector3{1, 0, -2}));
    EXPECT_EQ(world[2], (Vector3{1, 2, 0}));
}

TEST_F(LineTest, PositionsAreSetOneByOneWithinTheCount) {
    LineRenderer& line = Create("Line").AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(1, {3, 4, 5});
    EXPECT_EQ(line.GetPosition(0), Vector3::Zero());
    EXPECT_EQ(line.GetPosition(1), (Vector3{3, 4, 5}));
    // With two positions the last valid index is 1, so this call logs an error and doesn't grow
    // the line.
    line.SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line.PositionCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "position 2 is outside the 2 positions"));
    line.SetPositionCount(-3);
    EXPECT_EQ(line.PositionCount(), 0);
    line.SetWidth(0.25f);
    EXPECT_EQ(line.startWidth, 0.25f);
    EXPECT_EQ(line.endWidth, 0.25f);
}

}  // namespace
}  // namespace engine
