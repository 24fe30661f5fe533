/*
 * Checks collider shapes against results worked out by hand. Small factory functions build a box,
 * a ball and a capsule on a parent and child object, and the closest-point cases and the bounds
 * test share them, so changing a factory's numbers means reworking the expected values in both.
 * The remaining tests change shapes between physics steps, pass lengths and axes that must be
 * refused, and look up the registered component types by name.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

class ShapeTest : public PhysicsFixture {};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

constexpr float kHalfRoot2 = 0.70710678f;

struct ClosestCase {
    const char* name;
    // Takes both objects because a case may need the parent's scale as well as the child's pose;
    // the factories that don't need the parent leave it unnamed.
    std::function<Collider&(SceneObject& parent, SceneObject& child)> make;
    Vector3 query;
    Vector3 expected;  // the query itself when inside
};

class ClosestPointTest : public ShapeTest, public ::testing::WithParamInterface<ClosestCase> {};

TEST_P(ClosestPointTest, IsOnTheSurfaceOrThePointItselfInside) {
    SceneObject& parent = At("Parent", {});
    SceneObject& child = At("Child", {}, &parent.GetTransform());
    Collider& collider = GetParam().make(parent, child);
    // The expected point is in world space, so a collider that forgot its object's rotation,
    // position or inherited scale would miss it.
    ExpectNear(collider.ClosestPoint(GetParam().query), GetParam().expected);
}

// A 2 m box at (1, 0, 0) turned 45° about y; a 0.5 m ball at (0, 2, 0) under a parent
// scaled 2 (so 1 m); a capsule of radius 0.5 and height 3 along x at the origin.
Collider& TurnedBox(SceneObject&, SceneObject& o) {
    o.GetTransform().SetPosition({1, 0, 0});
    o.GetTransform().SetEulerAngles({0, 45, 0});
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({2, 2, 2});
    return box;
}
// The parent is scaled before the child is placed in world space. In the other order the scale
// would also double the child's offset and carry the ball from y = 2 to y = 4. The collider keeps
// its default radius of 0.5, which the parent's scale makes 1, so the ball spans y = 1 to 3.
Collider& ScaledBall(SceneObject& parent, SceneObject& o) {
    parent.GetTransform().SetLocalScale({2, 2, 2});
    o.GetTransform().SetPosition({0, 2, 0});
    return o.AddComponent<SphereCollider>();
}
// The height includes the round ends: with the default radius of 0.5 the inner segment runs from x
// = -1 to 1 and the tips lie at x = ±1.5. Direction 0 is the x axis.
Collider& LyingCapsule(SceneObject&, SceneObject& o) {
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetHeight(3);
    capsule.SetDirection(0);
    return capsule;
}

// Turned 45° about y, the box's own x axis points along (0.707, 0, -0.707), so a query 5 m out
// along it lands 1 m from the centre. The box's vertical edge in the world z direction is half a
// diagonal away, 2 * 0.707 = 1.414 m, which gives the corner case. CapsuleInside lies in a round
// end, about 0.22 m from the segment's end at x = 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPointTest,
    ::testing::Values(
        ClosestCase{"BoxInside", TurnedBox, {1, 0.5f, 0.2f}, {1, 0.5f, 0.2f}},
        ClosestCase{"BoxAbove", TurnedBox, {1, 5, 0}, {1, 1, 0}},
        ClosestCase{"BoxAlongItsOwnX",
                    TurnedBox,
                    {1 + 5 * kHalfRoot2, 0, -5 * kHalfRoot2},
                    {1 + kHalfRoot2, 0, -kHalfRoot2}},
        ClosestCase{"BoxCorner", TurnedBox, {1, 5, 5 * 2 * kHalfRoot2}, {1, 1, 2 * kHalfRoot2}},
        ClosestCase{"BallInside", ScaledBall, {0, 2.9f, 0}, {0, 2.9f, 0}},
        ClosestCase{"BallOutside", ScaledBall, {0, 5, 0}, {0, 3, 0}},
        ClosestCase{"CapsuleSide", LyingCapsule, {0.3f, 2, 0}, {0.3f, 0.5f, 0}},
        ClosestCase{"CapsuleEnd", LyingCapsule, {5, 0, 0}, {1.5f, 0, 0}},
        ClosestCase{"CapsuleInside", LyingCapsule, {1.2f, 0.1f, 0}, {1.2f, 0.1f, 0}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ShapeTest, BoundsFollowRotationAndScale) {
    SceneObject& parent = At("Parent", {});
    SceneObject& child = At("Child", {}, &parent.GetTransform());
    const Bounds box = TurnedBox(parent, child).GetBounds();
    ExpectNear(box.center, {1, 0, 0});
    // Extents are half sizes. Along x and z the turned box reaches cos 45° + sin 45° = 1.414,
    // while y is untouched by a turn about y.
    ExpectNear(box.extents, {2 * kHalfRoot2, 1, 2 * kHalfRoot2});

    SceneObject& other = At("Other", {});
    auto& capsule = LyingCapsule(other, other);
    // Scaled after the collider was added, and read without a physics step in between, so the
    // bounds must follow the transform by themselves. Half the length is 1.5 * 2 = 3, and the
    // radius is 0.5 * max(1, 3) = 1.5.
    other.GetTransform().SetLocalScale(
        {2, 1, 3});  // length doubles, radius takes the larger other axis
    ExpectNear(capsule.GetBounds().extents, {3, 1.5f, 1.5f});
}

TEST_F(ShapeTest, ShapesEditedAtRunTimeAreRebuiltBeforeTheNextStep) {
    // The pad's top is at y = 0 and it spans x = 4.5 to 5.5, so at first nothing is under the ball
    // at x = 0.
    SceneObject& pad = At("Pad", {5, -0.5f, 0});
    auto& box = Box(pad, {1, 1, 1});
    SceneObject& ball = At("Ball", {0, 2, 0});
    Sphere(ball, 0.5f);
    Body(ball);
    // One step with the small pad first, so that the resize below has to replace a shape already
    // in use.
    StepPhysics();
    box.SetSize({20, 1, 20});  // now reaches under the ball
    StepSeconds(2.0f, kStep);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);

    // Scaling a static collider by code resizes it too.
    pad.GetTransform().SetLocalScale({0.01f, 1, 1});
    StepSeconds(1.0f, kStep);
    EXPECT_LT(ball.GetTransform().Position().y, -1.0f);
}

TEST_F(ShapeTest, LengthsThatAreNoShapeAreRefusedWithAnError) {
    SceneObject& o = At("Odd", {});
    auto& box = Box(o, {1, 2, 3});
    box.SetSize({-1, 2, 3});
    // A refused call leaves the whole previous size in place, including the two components that
    // were valid.
    EXPECT_TRUE(Vector3::ExactlyEqual(box.Size(), {1, 2, 3}));
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetDirection(3);
    capsule.SetRadius(-1);
    EXPECT_EQ(capsule.Direction(), 1);
    EXPECT_EQ(capsule.Radius(), 0.5f);
    // One error for each refused call: the size, the direction and the radius.
    EXPECT_EQ(log.Count(LogLevel::Error, "on 'Odd'"), 3);
}

TEST_F(ShapeTest, ACollidersTypeIsRegisteredWithItsFields) {
    TypeRegistry registry;
    RegisterPhysicsTypes(registry);
    for (const char* name :
         {"BoxCollider", "SphereCollider", "CapsuleCollider", "RigidBody", "Joint"}) {
        const TypeDescription* type = registry.Find(name);
        // Stops the test on a missing type, since the lines below dereference the result, as do
        // the later lookups of the same names outside the loop.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->IsComponent());
        EXPECT_TRUE(type->create) << name;
    }
    const TypeDescription& capsule = *registry.Find("CapsuleCollider");
    for (const char* field : {"enabled", "isTrigger", "center", "radius", "height", "direction"})
        EXPECT_NE(capsule.FindField(field), nullptr) << field;
    EXPECT_NE(registry.Find("RigidBody")->FindOperation("WakeUp"), nullptr);
    EXPECT_EQ(registry.Find("Joint")->FindField("kind")->type->kind, FieldKind::Enum);
}

}  // namespace
}  // namespace engine::testing
