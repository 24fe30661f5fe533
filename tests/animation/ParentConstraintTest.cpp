/*
 * Checks that a constrained object takes its pose from its weighted sources on each step, after
 * animation has moved them. AddSource records the offset between the two objects at the moment of
 * the call, whereas filling sources directly leaves the offsets to the test, mostly zero so that
 * the object lands on the source itself. The tests then move a source or change a weight, step,
 * and compare world positions.
 */
#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

MATCHER_P(Near, expected, "") {
    // Compares by distance, since rotated and blended positions carry rounding errors.
    return Vector3::Distance(arg, expected) < 1e-4f;
}

class ParentConstraintTest : public AnimationTest {
protected:
    SceneObject& left = Create("Left");
    SceneObject& right = Create("Right");
    SceneObject& held = Create("Held");
};

TEST_F(ParentConstraintTest, AnObjectFollowsItsSourceAsIfItWereAChild) {
    left.GetTransform().SetPosition({1, 0, 0});
    held.GetTransform().SetPosition({1, 0, 2});
    auto& constraint = held.AddComponent<ParentConstraint>();
    // Both objects must be in place before this call, as it records the offset (1, 0, 2) - (1, 0,
    // 0) = (0, 0, 2).
    constraint.AddSource(left.GetTransform());

    left.GetTransform().SetPositionAndRotation({5, 1, 0}, Quaternion::AngleAxis(90, Vector3::Up()));
    StepFrames(1);
    // The offset (0, 0, 2) in the source's space turns with it: +90 about up takes forward to
    // right.
    EXPECT_THAT(held.GetTransform().Position(), Near(Vector3{7, 1, 0}));
    EXPECT_NEAR(Quaternion::Angle(held.GetTransform().Rotation(), left.GetTransform().Rotation()),
                0, 0.05f);
}

TEST_F(ParentConstraintTest, SourcesBlendByTheirWeightsAndTheConstraintWeightBlendsFromRest) {
    right.GetTransform().SetPosition({4, 0, 0});
    auto& constraint = held.AddComponent<ParentConstraint>();
    // Source weights are relative to their sum: x = (0 * 1 + 4 * 3) / (1 + 3) = 3.
    constraint.sources = {{left.GetTransform(), 1, {}, {}}, {right.GetTransform(), 3, {}, {}}};
    constraint.restPosition = {0, 10, 0};
    struct Case {
        float weight;
        Vector3 expected;
    };
    // The blend starts from restPosition, not from where the last step left the object: at 0.5,
    // halfway from (0, 10, 0) to (3, 0, 0) is (1.5, 5, 0).
    for (const Case c : {Case{1, {3, 0, 0}}, Case{0.5f, {1.5f, 5, 0}}, Case{0, {0, 10, 0}}}) {
        SCOPED_TRACE(c.weight);
        constraint.weight = c.weight;
        StepFrames(1);
        EXPECT_THAT(held.GetTransform().Position(), Near(c.expected));
    }
}

TEST_F(ParentConstraintTest, InactiveConstraintsAndVanishedSourcesLeaveTheObjectAlone) {
    left.GetTransform().SetPosition({2, 0, 0});
    auto& constraint = held.AddComponent<ParentConstraint>();
    constraint.sources = {{left.GetTransform(), 1, {}, {}}};
    constraint.constraintActive = false;
    StepFrames(1);
    EXPECT_THAT(held.GetTransform().Position(), Near(Vector3{0, 0, 0}));

    constraint.constraintActive = true;
    StepFrames(1);
    EXPECT_THAT(held.GetTransform().Position(), Near(Vector3{2, 0, 0}));

    GetWorld().Destroy(left);
    StepFrames(2);
    // A constraint that still drove the object would overwrite this position in the next step.
    held.GetTransform().SetPosition({9, 0, 0});
    StepFrames(1);
    EXPECT_THAT(held.GetTransform().Position(), Near(Vector3{9, 0, 0}));
}

TEST_F(ParentConstraintTest, ASourceInsideTheConstrainedObjectIsRefusedOnce) {
    SceneObject& child = Create("Child", &held.GetTransform());
    auto& constraint = held.AddComponent<ParentConstraint>();
    constraint.sources = {{child.GetTransform(), 1, {1, 0, 0}, {}}};
    // Following its own child would feed the object's movement back into its source on each frame.
    // It must stay put, with one error for all five frames.
    StepFrames(5);
    EXPECT_THAT(held.GetTransform().Position(), Near(Vector3{0, 0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Error, "follows itself or its own child"), 1);
}

TEST_F(ParentConstraintTest, ItFollowsABoneInTheFrameTheAnimatorMovedIt) {
    SceneObject& hand = Create("Hand", &left.GetTransform());
    auto& constraint = held.AddComponent<ParentConstraint>();
    constraint.AddSource(hand.GetTransform());
    AnimationClip& swing = MakeClip(1, false, {PositionX("Hand", {{0, 0}, {1, 1}})});
    AddAnimator(left, MakeController({}, {Layer("Base", {State("Swing", &swing)})}));
    // The hand reaches 16/64 = 0.25. A constraint that ran before the animator would trail by one
    // frame, at 15/64, although it was added first here.
    StepFrames(16, kExactFrame);
    EXPECT_THAT(held.GetTransform().Position(), Near(Vector3{0.25f, 0, 0}));
}

}  // namespace
}  // namespace engine::testing
