/*
 * Builds small transform trees and checks the helpers that reset, copy, flatten and empty them.
 * The poses are chosen so that world and local values differ, which shows in which space a helper
 * works and in what order it visits parents and children.
 */
#include "support/WorldFixture.hpp"
#include "template/utils/TransformExt.hpp"

#include "engine/animation/ParentConstraint.hpp"

namespace Mirefold {
namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

class TransformExtTest : public engine::testing::WorldFixture {};

TEST_F(TransformExtTest, ResetTransformRestoresTheIdentityPose) {
    Transform& t = Create().GetTransform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({10, 20, 30});
    t.SetLocalScale({2, 2, 2});
    TransformExt::ResetTransform(t);
    EXPECT_EQ(t.LocalPosition(), Vector3::Zero());
    EXPECT_EQ(t.LocalRotation(), Quaternion::Identity());
    EXPECT_EQ(t.LocalScale(), Vector3::One());
}

// The parent's uneven scale separates world from local: to appear as (2, 2, 2) in the world, the
// copy needs a local scale of (1, 0.5, 2).
TEST_F(TransformExtTest, CopyTransfromMatchesTheWorldPoseUnderAScaledParent) {
    Transform& parent = Create("parent").GetTransform();
    parent.SetLocalScale({2, 4, 1});
    parent.SetPosition({5, 0, 0});
    Transform& t = Create("t", &parent).GetTransform();
    Transform& other = Create("other").GetTransform();
    other.SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 45, 0));
    other.SetLocalScale({2, 2, 2});
    TransformExt::CopyTransfrom(t, other);
    EXPECT_EQ(t.Position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(t.Rotation(), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(t.LossyScale(), (Vector3{2, 2, 2}));
}

// Children are paired by position, not by name: a0 takes from b0, and a1 has no partner, so its
// local pose stays.
TEST_F(TransformExtTest, CopyTransfromRecursiveCopiesOnlySharedChildren) {
    Transform& a = Create("a").GetTransform();
    Transform& a0 = Create("a0", &a).GetTransform();
    Transform& a1 = Create("a1", &a).GetTransform();
    Transform& b = Create("b").GetTransform();
    Transform& b0 = Create("b0", &b).GetTransform();
    b.SetPosition({0, 0, 10});
    b0.SetLocalPosition({1, 0, 0});
    a1.SetLocalPosition({7, 7, 7});
    TransformExt::CopyTransfromRecursive(a, b);
    EXPECT_EQ(a.Position(), (Vector3{0, 0, 10}));
    // a0 was set to b0's world position before a moved, so it moved on with its parent.
    EXPECT_EQ(a0.LocalPosition(), (Vector3{1, 0, 10}));
    EXPECT_EQ(a1.LocalPosition(), (Vector3{7, 7, 7}));
}

// The order is depth first, each node before its children. One node, three children and three
// grandchildren make seven.
TEST_F(TransformExtTest, FlatternMovesEveryDescendantUnderTheContainerInOrder) {
    Transform& container = Create("container").GetTransform();
    Transform& holder = Create("holder").GetTransform();
    Transform& node = Create("node", &holder).GetTransform();
    node.SetPosition({0, 1, 0});
    for (const char* name : {"c1", "c2", "c3"}) {
        Transform& c = Create(name, &node).GetTransform();
        c.SetLocalPosition({1, 0, 0});
        Create(std::string(name) + "x", &c).GetTransform().SetLocalPosition({0, 0, 1});
    }
    TransformExt::Flattern(node, true, container);
    ASSERT_EQ(container.ChildCount(), 7);
    const char* order[] = {"node", "c1", "c1x", "c2", "c2x", "c3", "c3x"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(container.Child(i).Owner().Name(), order[i]);
    // Child 2 is c1x, whose world position adds up along the old chain: (0, 1, 0) + (1, 0, 0) +
    // (0, 0, 1).
    EXPECT_EQ(container.Child(2).Position(), (Vector3{1, 1, 1}));  // world poses kept
    for (int i = 0; i < 7; ++i) EXPECT_NE(container.Child(i).Owner().GetComponent<engine::ParentConstraint>(), nullptr);
}

// The constraint stands in for the lost parent link, so a root that had no parent gets none,
// although constraints were asked for.
TEST_F(TransformExtTest, FlatternConstrainsOnlyNodesThatHadAParent) {
    Transform& container = Create("container").GetTransform();
    Transform& root = Create("root").GetTransform();
    Create("child", &root);
    TransformExt::Flattern(root, true, container);
    EXPECT_EQ(root.Owner().GetComponent<engine::ParentConstraint>(), nullptr);
    EXPECT_NE(container.Child(1).Owner().GetComponent<engine::ParentConstraint>(), nullptr);
}

TEST_F(TransformExtTest, DestroyChildrenEmptiesAtTheEndOfTheFrame) {
    Transform& t = Create().GetTransform();
    TransformExt::DestroyChildren(t);  // none: nothing happens
    Create("a", &t);
    Create("b", &t);
    TransformExt::DestroyChildren(t);
    // Destruction is deferred, so the children still count until the frame ends. Code that refills
    // the transform in the same frame sees old and new children together.
    EXPECT_EQ(t.ChildCount(), 2);
    StepFrames(1);
    EXPECT_EQ(t.ChildCount(), 0);
    EXPECT_TRUE(TransformExt::GetChildren(t).empty());
}

}  // namespace
}  // namespace Mirefold
