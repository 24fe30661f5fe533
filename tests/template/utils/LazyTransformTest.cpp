/*
 * Checks a component that eases its transform towards target values. Setters store a target and
 * mark that channel dirty; each frame then moves the transform a share of the remaining way and
 * clears the flag on arrival. Getters return the target and not where the transform is now, so the
 * tests read the transform separately to see the motion. Targets may be given in world or local
 * space, which matters once a parent moves, turns or scales. In immediate mode the setters write
 * straight to the transform.
 */
#include "support/WorldFixture.hpp"
#include "template/utils/LazyTransform.hpp"

namespace Mirefold {
namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

class LazyTransformTest : public engine::testing::WorldFixture {
protected:
    LazyTransform& Lazy(Transform* parent = nullptr) {
        return Create("lazy", parent).AddComponent<LazyTransform>();
    }
};

TEST_F(LazyTransformTest, TargetsAreZeroUntilSetAndGettersReturnTargetsWhileMoving) {
    LazyTransform& lazy = Lazy();
    EXPECT_TRUE(Vector3::ExactlyEqual(lazy.Position(), Vector3::Zero()));
    // The unset rotation target is all zeros, not the identity, so it is no valid rotation until a
    // setter has run.
    EXPECT_TRUE(Quaternion::ExactlyEqual(lazy.Rotation(), Quaternion{0, 0, 0, 0}));
    EXPECT_TRUE(Vector3::ExactlyEqual(lazy.LocalScale(), Vector3::Zero()));
    // Set behind the component's back. If the zero scale target were applied without its dirty
    // flag, the object would shrink away.
    lazy.GetTransform().SetLocalScale({3, 3, 3});
    StepFrames(3);  // nothing dirty: the transform keeps what it has
    EXPECT_EQ(lazy.GetTransform().LocalScale(), (Vector3{3, 3, 3}));

    lazy.SetPosition({10, 0, 0});
    StepFrames(1);
    EXPECT_EQ(lazy.Position(), (Vector3{10, 0, 0}));
    EXPECT_LT(lazy.GetTransform().Position().x, 10.0f);
}

// delayTime 0.5 s and 0.02 s frames: each frame covers 4 % of what is left.
TEST_F(LazyTransformTest, EachFrameCoversDeltaOverDelayOfTheRemainingDistance) {
    struct Case {
        const char* channel;
        float expectedAfterOneFrame;
        float expectedAfterTwoFrames;
    };
    // Each second frame takes 4 % of what the first one left. Position gains 0.4 and then 0.04 *
    // 9.6 = 0.384, so it stands at 0.784. Rotation reaches 7.056 degrees and scale 1.0784.
    const Case cases[] = {
        {"position 0 -> 10", 0.4f, 0.4f + 0.04f * 9.6f},
        {"rotation 0 -> 90 degrees", 3.6f, 3.6f + 0.04f * 86.4f},
        {"scale 1 -> 2", 1.04f, 1.04f + 0.04f * 0.96f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Each channel starts in a new world, so an ease from the previous case cannot disturb the
        // measurement.
        ResetWorld();
        LazyTransform& lazy = Lazy();
        Transform& t = lazy.GetTransform();
        const std::string channel = c.channel;
        auto measure = [&] {
            if (channel.starts_with("position")) return t.Position().x;
            if (channel.starts_with("rotation")) return Quaternion::Angle(Quaternion::Identity(), t.Rotation());
            return t.LocalScale().x;
        };
        if (channel.starts_with("position")) lazy.SetPosition({10, 0, 0});
        if (channel.starts_with("rotation")) lazy.SetRotation(Quaternion::Euler(0, 90, 0));
        if (channel.starts_with("scale")) lazy.SetScale({2, 2, 2});
        // The step is given explicitly: 0.02 s over the 0.5 s delay is the 4 % expected above.
        StepFrames(1, 0.02f);
        EXPECT_NEAR(measure(), c.expectedAfterOneFrame, 1e-3f);
        StepFrames(1, 0.02f);
        EXPECT_NEAR(measure(), c.expectedAfterTwoFrames, 1e-3f);
    }
}

TEST_F(LazyTransformTest, MinimumStepLandsExactlyOnTheTargetAndStops) {
    LazyTransform& lazy = Lazy();
    lazy.SetPosition({0.01f, 0, 0});
    // 4 % of 0.01 is below the 0.001 floor, so ten floor steps reach the target.
    StepFrames(9, 0.02f);
    EXPECT_TRUE(lazy.positionDirty);
    EXPECT_NEAR(lazy.GetTransform().Position().x, 0.009f, 1e-5f);
    StepFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(lazy.GetTransform().Position().x, 0.01f);
    EXPECT_FALSE(lazy.positionDirty);

    // A long ease arrives in finite time too, never overshooting.
    lazy.SetRotation(Quaternion::Euler(0, 120, 0));
    lazy.SetScale({5, 5, 5});
    // A pure percentage ease would approach the target without ever reaching it. The minimum step
    // closes the last gap, so the flags clear and the end values match.
    StepSeconds(30.0f);
    EXPECT_FALSE(lazy.rotationDirty);
    EXPECT_FALSE(lazy.scaleDirty);
    EXPECT_EQ(lazy.GetTransform().Rotation(), Quaternion::Euler(0, 120, 0));
    EXPECT_EQ(lazy.GetTransform().LocalScale(), (Vector3{5, 5, 5}));
}

TEST_F(LazyTransformTest, WorldTargetStaysFixedWhileLocalTargetMovesWithTheParent) {
    Transform& parent = Create("parent").GetTransform();
    LazyTransform& world = Lazy(&parent);
    LazyTransform& local = Lazy(&parent);
    world.SetPosition({0, 0, 5});
    local.SetLocalPosition({0, 0, 5});
    // The parent is still at the origin, so local and world targets coincide until it moves.
    EXPECT_EQ(local.Position(), (Vector3{0, 0, 5}));
    parent.SetPosition({100, 0, 0});
    StepSeconds(30.0f);
    EXPECT_EQ(world.GetTransform().Position(), (Vector3{0, 0, 5}));
    // The local target of z = 5 is carried along by the parent's move of 100, while the world
    // target keeps the other object where it was asked to be.
    EXPECT_EQ(local.GetTransform().Position(), (Vector3{100, 0, 5}));
    EXPECT_FALSE(world.positionDirty);
    EXPECT_FALSE(local.positionDirty);
}

TEST_F(LazyTransformTest, LocalRotationTargetIsExpressedInWorldThroughTheParent) {
    Transform& parent = Create("parent").GetTransform();
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    LazyTransform& lazy = Lazy(&parent);
    lazy.SetLocalRotation(Quaternion::Euler(0, 45, 0));
    // The parent's turn is added on the way to world space, 90 + 45 = 135, and taken off on the
    // way back, 30 - 90 = -60.
    EXPECT_EQ(lazy.Rotation(), Quaternion::Euler(0, 135, 0));
    lazy.SetRotation(Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(lazy.LocalRotation(), Quaternion::Euler(0, -60, 0));
}

TEST_F(LazyTransformTest, NegativeWorldScaleUnderAParentEndsAsItsMagnitude) {
    Transform& parent = Create("parent").GetTransform();
    parent.SetLocalScale({2, 2, 2});
    LazyTransform& lazy = Lazy(&parent);
    lazy.SetScale({-4, 2, 6});
    // The world scale is divided by the parent's 2 and loses its sign, so -4 becomes 2. This is
    // already true of the stored target, before any frame runs, so SetScale cannot mirror an
    // object under a parent.
    EXPECT_EQ(lazy.LocalScale(), (Vector3{2, 1, 3}));
    StepSeconds(30.0f);
    EXPECT_EQ(lazy.GetTransform().LocalScale(), (Vector3{2, 1, 3}));
    EXPECT_EQ(lazy.GetTransform().LossyScale(), (Vector3{4, 2, 6}));
}

TEST_F(LazyTransformTest, ImmediateLocalSetterLeavesARunningWorldEaseButTheWorldSetterStopsIt) {
    LazyTransform& lazy = Lazy();
    lazy.SetPosition({10, 0, 0});
    lazy.updateMode = LazyTransform::UpdateMode::Immediately;
    // In immediate mode this writes the transform but leaves the world target and its dirty flag
    // alone. The next frame therefore pulls the object back towards x = 10.
    lazy.SetLocalPosition({-3, 0, 0});
    EXPECT_EQ(lazy.GetTransform().Position(), (Vector3{-3, 0, 0}));
    EXPECT_TRUE(lazy.positionDirty);
    StepFrames(1, 0.02f);
    EXPECT_GT(lazy.GetTransform().Position().x, -3.0f);  // still heading for x = 10

    // The world setter does clear the flag, so it is the call that both places the object and ends
    // a running ease.
    lazy.SetPosition({1, 2, 3});
    EXPECT_FALSE(lazy.positionDirty);
    StepFrames(5);
    EXPECT_EQ(lazy.GetTransform().Position(), (Vector3{1, 2, 3}));
}

TEST_F(LazyTransformTest, StopFreezesPositionAndRotationWhereTheyAre) {
    LazyTransform& lazy = Lazy();
    lazy.SetPosition({10, 0, 0});
    lazy.SetRotation(Quaternion::Euler(0, 90, 0));
    StepFrames(3);
    // Copied before stopping, so the later checks compare with a fixed value and not with the live
    // transform.
    const Vector3 here = lazy.GetTransform().Position();
    lazy.Stop();
    EXPECT_EQ(lazy.updateMode, LazyTransform::UpdateMode::Lazy);
    EXPECT_FALSE(lazy.positionDirty);
    EXPECT_FALSE(lazy.rotationDirty);
    // Stopping makes the current position the new target, so the getter no longer reports the
    // abandoned x = 10.
    EXPECT_EQ(lazy.Position(), here);
    StepFrames(10);
    EXPECT_EQ(lazy.GetTransform().Position(), here);
}

}  // namespace
}  // namespace Mirefold
