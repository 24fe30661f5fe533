/*
 * Checks how a transform's local pose, its world pose and its place in the hierarchy follow from
 * one another. Most tests work on one parent and child pair: they write one side, such as a local
 * position or a parent link, and read the other. The remaining ones cover sibling order, activity
 * inherited from a parent, lookup by path and turning towards a target.
 */
#include "support/WorldFixture.hpp"

namespace engine::testing {
namespace {

class TransformTest : public WorldFixture {
protected:
    // Declaration order matters here: members are initialised from top to bottom, the child needs
    // the parent, and p and c need both objects.
    SceneObject& parent = Create("parent");
    SceneObject& child = Create("child", &parent.GetTransform());
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
};

// Variadic so that the three components can be given as separate arguments and joined again inside
// the braces.
#define EXPECT_VEC(actual, ...) EXPECT_EQ((actual), (Vector3{__VA_ARGS__})) << "got " << (actual).x << "," << (actual).y << "," << (actual).z

TEST_F(TransformTest, WorldPoseComposesParentTranslationRotationAndScale) {
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // Scale first, then rotation, then translation: (0,0,1) doubles to (0,0,2), turns to (2,0,0),
    // and adding (1,2,3) gives (3,2,3).
    EXPECT_VEC(c.Position(), 3, 2, 3);
    EXPECT_EQ(c.Rotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_VEC(c.LossyScale(), 2, 2, 2);
    EXPECT_VEC(c.Forward(), 1, 0, 0);
    EXPECT_VEC(p.InverseTransformPoint(c.Position()), 0, 0, 1);
    // A vector takes the parent's scale and so comes out with length 2; a direction is only
    // rotated and keeps length 1.
    EXPECT_VEC(p.TransformVector({0, 0, 1}), 2, 0, 0);
    EXPECT_VEC(p.TransformDirection({0, 0, 1}), 1, 0, 0);
    EXPECT_VEC(p.InverseTransformDirection({1, 0, 0}), 0, 0, 1);
}

TEST_F(TransformTest, MovingTheParentMovesTheChildAndBumpsItsVersion) {
    const uint64_t before = c.WorldVersion();
    p.SetPosition({0, 5, 0});
    EXPECT_GT(c.WorldVersion(), before);
    EXPECT_VEC(c.Position(), 0, 5, 0);
}

TEST_F(TransformTest, SettingWorldPositionUnderARotatedParent) {
    p.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    p.SetLocalPosition({10, 0, 0});
    c.SetPosition({10, 0, 5});
    // The world offset from the parent is (0,0,5). The rotation takes local +x to world -z, so
    // reaching +5 on z needs -5 on local x.
    EXPECT_VEC(c.LocalPosition(), -5, 0, 0);
    EXPECT_VEC(c.Position(), 10, 0, 5);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    auto& other = Create("other");
    other.GetTransform().SetPosition({0, 0, 10});
    c.SetLocalPosition({1, 0, 0});

    c.SetParent(&other.GetTransform(), true);
    EXPECT_VEC(c.Position(), 1, 0, 0);
    EXPECT_VEC(c.LocalPosition(), 1, 0, -10);

    // With false the local numbers stay and the world position changes: the parent is at the
    // origin, so the child moves to (1,0,-10).
    c.SetParent(&p, false);
    EXPECT_VEC(c.LocalPosition(), 1, 0, -10);
    EXPECT_EQ(parent.ChildCount(), 1);
    EXPECT_EQ(other.ChildCount(), 0);

    c.SetParent(nullptr);
    EXPECT_EQ(c.Parent(), nullptr);
    EXPECT_EQ(GetWorld().MainScene().Find("child"), &child);
}

TEST_F(TransformTest, ACycleIsRefused) {
    p.SetParent(&c);
    EXPECT_EQ(p.Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    auto& second = Create("second", &p);
    auto& third = Create("third", &p);
    EXPECT_EQ(third.GetTransform().SiblingIndex(), 2);
    // The order goes from child, second, third to third, child, second; moving the child last then
    // gives third, second, child.
    third.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(&parent.Child(0), &third);
    EXPECT_EQ(&parent.Child(1), &child);
    child.GetTransform().SetAsLastSibling();
    EXPECT_EQ(&parent.Child(2), &child);
    EXPECT_EQ(&parent.Child(1), &second);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    auto& off = Create("off");
    off.SetActive(false);
    // The child is never switched off itself; its effective state follows the new parent.
    c.SetParent(&off.GetTransform());
    EXPECT_FALSE(child.IsActiveInHierarchy());
}

TEST_F(TransformTest, FindWalksPaths) {
    auto& grandchild = Create("leaf", &c);
    EXPECT_EQ(p.Find("child"), &c);
    EXPECT_EQ(p.Find("child/leaf"), &grandchild.GetTransform());
    EXPECT_EQ(p.Find("leaf"), nullptr);  // not a direct child
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
    p.SetPosition({0, 0, 0});
    p.LookAt({10, 0, 0});
    EXPECT_VEC(p.Forward(), 1, 0, 0);
    p.LookAt({0, 0, 0});  // its own position: keeps the rotation
    EXPECT_VEC(p.Forward(), 1, 0, 0);
}

}  // namespace
}  // namespace engine::testing
