/*
 * Resets, copies, flattens and empties transform hierarchies. Where children are detached or
 * destroyed during a walk, the code first lists them or counts down from the last, so that the
 * change cannot shift an index still to be visited.
 */
#include "template/utils/TransformExt.hpp"

#include "engine/animation/ParentConstraint.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Mirefold {

using engine::Transform;
using engine::Vector3;

// Only local values are reset, so the object lands on its parent's pose, not at the world origin.
void TransformExt::ResetTransform(Transform& transform) {
    transform.SetLocalPositionAndRotation(Vector3::Zero(), engine::Quaternion::Identity());
    transform.SetLocalScale(Vector3::One());
}

// The world scale is matched by dividing by the parent's world scale axis by axis: a
// scale is not a direction, so rotating it into the parent's frame would swap or negate
// its axes under a turned parent.
void TransformExt::CopyTransfrom(Transform& transform, const Transform& other) {
    transform.SetPositionAndRotation(other.Position(), other.Rotation());
    const Vector3 s = other.LossyScale();
    if (const Transform* parent = transform.Parent()) {
        const Vector3 p = parent->LossyScale();
        // A world scale of 6 under a parent scale of 2 gives 3. Under a parent axis scaled to 0 no
        // local scale can match, so 0 is used instead of an infinite value.
        const auto divide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        transform.SetLocalScale({divide(s.x, p.x), divide(s.y, p.y), divide(s.z, p.z)});
    } else {
        transform.SetLocalScale(s);
    }
}

void TransformExt::CopyTransfromRecursive(Transform& transform, const Transform& other) {
    // Children are paired by index, and the surplus on either side gets no partner: 5 against 3
    // pairs the first three.
    const int shared = std::min(transform.ChildCount(), other.ChildCount());
    for (int i = 0; i < shared; ++i) CopyTransfromRecursive(transform.Child(i), other.Child(i));
    CopyTransfrom(transform, other);
}

void TransformExt::Flattern(Transform& transform, bool addParentConstraint, Transform& container) {
    // Must be read before SetParent replaces it, as the constraint needs it.
    Transform* formerParent = transform.Parent();
    const std::vector<Transform*> children = GetChildren(transform);
    transform.SetParent(&container, true);
    if (addParentConstraint && formerParent) {
        auto& constraint = transform.Owner().AddComponent<engine::ParentConstraint>();
        constraint.AddSource(*formerParent, 1.0f);
    }
    // Each child still has this transform as its parent here, so its constraint follows this
    // transform and the former hierarchy lives on as a chain of constraints.
    for (Transform* child : children) Flattern(*child, addParentConstraint, container);
}

void TransformExt::DestroyChildren(Transform& transform) {
    engine::World& world = transform.Owner().GetWorld();
    // Counting down works whether a destroyed child leaves the list at once or later.
    for (int i = transform.ChildCount() - 1; i >= 0; --i) world.Destroy(transform.Child(i).Owner());
}

// The list is a snapshot of non-owning pointers; it does not notice children added or destroyed
// afterwards.
std::vector<Transform*> TransformExt::GetChildren(const Transform& transform) {
    std::vector<Transform*> children;
    children.reserve(static_cast<size_t>(transform.ChildCount()));
    for (int i = 0; i < transform.ChildCount(); ++i) children.push_back(&transform.Child(i));
    return children;
}

}  // namespace Mirefold
