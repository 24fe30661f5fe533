/*
 * Eases a transform towards stored position, rotation and scale targets instead of jumping there.
 * A setter stores its target, notes in a keepW flag whether the world or the local value counts,
 * and marks that part dirty. OnAfterUpdate then moves each dirty part a step closer and clears its
 * mark on arrival. A world target stays put while the parent moves, whereas a local target moves
 * with the parent. In immediate mode the setters write straight to the transform.
 */
#include "template/utils/LazyTransform.hpp"

#include "engine/core/Transform.hpp"

#include <algorithm>

namespace Mirefold {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
// Without these floors the easing would only approach its target asymptotically.
constexpr float kMinimumStep = 0.001f;
// In degrees per call, the unit RotateTowards works in.
constexpr float kMinimumAngleStep = 0.01f;

// Carries a rotation between parent and world space by mapping its forward and up directions and
// building a rotation from the two. The map argument picks the way: an identity local rotation
// taken to world space faces where the parent faces. Without a parent both spaces are the same and
// no mapping is done.
Quaternion LookAlong(const Quaternion& q, Vector3 (*map)(const Transform&, const Vector3&), const Transform* parent) {
    Vector3 forward = q * Vector3::Forward();
    Vector3 up = q * Vector3::Up();
    if (parent) {
        forward = map(*parent, forward);
        up = map(*parent, up);
    }
    return Quaternion::LookRotation(forward, up);
}
Vector3 ToWorldDirection(const Transform& t, const Vector3& d) { return t.TransformDirection(d); }
Vector3 ToLocalDirection(const Transform& t, const Vector3& d) { return t.InverseTransformDirection(d); }
}  // namespace

void LazyTransform::Describe(engine::TypeBuilder<LazyTransform>& t) {
    t.Field("lPosition", &LazyTransform::lPosition);
    t.Field("lRotation", &LazyTransform::lRotation);
    t.Field("lScale", &LazyTransform::lScale);
    t.Field("wPosition", &LazyTransform::wPosition);
    t.Field("wRotation", &LazyTransform::wRotation);
    t.Field("wScale", &LazyTransform::wScale);
    t.Field("keepWPositionTarget", &LazyTransform::keepWPositionTarget);
    t.Field("keepWRotationTarget", &LazyTransform::keepWRotationTarget);
    t.Field("keepWScaleTarget", &LazyTransform::keepWScaleTarget);
    t.Field("positionDirty", &LazyTransform::positionDirty);
    t.Field("rotationDirty", &LazyTransform::rotationDirty);
    t.Field("scaleDirty", &LazyTransform::scaleDirty);
    t.Field("delayTime", &LazyTransform::delayTime, "easing time constant, seconds").Positive(3600);
    t.Field("updateMode", &LazyTransform::updateMode);
    t.Operation("Stop", &LazyTransform::Stop);
}

void LazyTransform::SetLocalPosition(const Vector3& v) {
    Transform& self = GetTransform();
    if (IsImmediate()) {
        self.SetLocalPosition(v);
        lPosition = v;
        return;
    }
    // From here on the local value is the target. The world value stored below is its counterpart
    // at this moment and does not follow later moves of the parent.
    keepWPositionTarget = false;
    positionDirty = true;
    lPosition = v;
    wPosition = self.Parent() ? self.Parent()->TransformPoint(v) : v;
}

void LazyTransform::SetLocalRotation(const Quaternion& q) {
    Transform& self = GetTransform();
    if (IsImmediate()) {
        self.SetLocalRotation(q);
        lRotation = q;
        return;
    }
    keepWRotationTarget = false;
    rotationDirty = true;
    lRotation = q;
    // A snapshot like wPosition: EaseRotation reads lRotation while keepWRotationTarget is false.
    wRotation = LookAlong(q, &ToWorldDirection, self.Parent());
}

void LazyTransform::SetLocalScale(const Vector3& v) {
    if (IsImmediate()) {
        GetTransform().SetLocalScale(v);
        lScale = v;
        return;
    }
    // EaseScale reads lScale while this is false; wScale keeps its former value.
    keepWScaleTarget = false;
    scaleDirty = true;
    lScale = v;
}

void LazyTransform::SetPosition(const Vector3& v) {
    Transform& self = GetTransform();
    if (IsImmediate()) {
        self.SetPosition(v);
        keepWPositionTarget = false;
        // Drops an ease still under way, which would otherwise pull the object off the new
        // position in the next OnAfterUpdate.
        positionDirty = false;
        wPosition = v;
        return;
    }
    keepWPositionTarget = true;
    positionDirty = true;
    wPosition = v;
    // The local counterpart under the parent's present pose. The easing itself aims at wPosition,
    // so a parent that moves later does not shift the goal.
    lPosition = self.Parent() ? self.Parent()->InverseTransformPoint(v) : v;
}

void LazyTransform::SetRotation(const Quaternion& q) {
    Transform& self = GetTransform();
    if (IsImmediate()) {
        self.SetRotation(q);
        wRotation = q;
        // As with position, a pending ease must not turn the object away again.
        rotationDirty = false;
        keepWRotationTarget = false;
        return;
    }
    keepWRotationTarget = true;
    rotationDirty = true;
    wRotation = q;
    lRotation = LookAlong(q, &ToLocalDirection, self.Parent());
}

void LazyTransform::SetScale(const Vector3& v) {
    if (IsImmediate()) {
        GetTransform().SetLocalScale(World2LocalScale(v));
        wScale = v;
        return;
    }
    // Valid for the present orientation and parent only, which is why wScale is kept as the real
    // target.
    lScale = World2LocalScale(v);
    keepWScaleTarget = true;
    scaleDirty = true;
    wScale = v;
}

// Forces immediate mode for a moment, so that setting the current world position and rotation
// stores them as targets and drops their pending eases. The mode is put back at the end, so later
// calls ease as before.
void LazyTransform::Stop() {
    const UpdateMode remembered = updateMode;
    updateMode = UpdateMode::Immediately;
    Transform& self = GetTransform();
    SetPosition(self.Position());
    SetRotation(self.Rotation());
    SetLocalScale(self.LocalScale());
    updateMode = remembered;
}

// Example: for an unturned child under a parent scaled (2, 1, 1), a wanted world scale of (4, 1,
// 1) gives x = 4 / 2 = 2 and so a local scale of (2, 1, 1).
Vector3 LazyTransform::World2LocalScale(const Vector3& s) const {
    const Transform& self = GetTransform();
    const Transform* parent = self.Parent();
    if (!parent) return s;
    // Measured along the object's own axes, so a rotated child under a non-uniformly
    // scaled parent gets the local scale that shows `s` in the world. Lengths: the sign
    // of a negative scale is lost.
    const float x = parent->InverseTransformVector(self.Right() * s.x).Length();
    const float y = parent->InverseTransformVector(self.Up() * s.y).Length();
    const float z = parent->InverseTransformVector(self.Forward() * s.z).Length();
    return {x, y, z};
}

// The share of the remaining way to cover in this frame: 0.02 s with a delayTime of 0.1 s gives
// 0.2. A share above 1 does no harm, as MoveTowards and RotateTowards stop at the target.
float LazyTransform::StepFraction() const { return DeltaTime() / delayTime; }

void LazyTransform::EasePosition() {
    Transform& self = GetTransform();
    const Vector3 current = keepWPositionTarget ? self.Position() : self.LocalPosition();
    const Vector3 target = keepWPositionTarget ? wPosition : lPosition;
    // The step shrinks with the distance. At a share of 0.2, 10 units left means a move of 2, then
    // 8 left means 1.6; with less than 0.005 left the floor of 0.001 takes over and finishes the
    // move.
    const float step = std::max(kMinimumStep, StepFraction() * Vector3::Distance(current, target));
    const Vector3 next = Vector3::MoveTowards(current, target, step);
    if (keepWPositionTarget)
        self.SetPosition(next);
    else
        self.SetLocalPosition(next);
    // Compares the computed value, not one read back from the transform, where a conversion
    // between spaces could round it and keep the part dirty.
    if (next == target) positionDirty = false;
}

void LazyTransform::EaseRotation() {
    Transform& self = GetTransform();
    const Quaternion current = keepWRotationTarget ? self.Rotation() : self.LocalRotation();
    const Quaternion target = keepWRotationTarget ? wRotation : lRotation;
    // Works as for position, with the angle between the two rotations as the distance.
    const float step = std::max(kMinimumAngleStep, StepFraction() * Quaternion::Angle(current, target));
    const Quaternion next = Quaternion::RotateTowards(current, target, step);
    if (keepWRotationTarget)
        self.SetRotation(next);
    else
        self.SetLocalRotation(next);
    if (next == target) rotationDirty = false;
}

void LazyTransform::EaseScale() {
    Transform& self = GetTransform();
    // Recomputed every frame: the local scale that shows wScale depends on the current
    // orientation and parent.
    const Vector3 target = keepWScaleTarget ? World2LocalScale(wScale) : lScale;
    const Vector3 current = self.LocalScale();
    const float step = std::max(kMinimumStep, StepFraction() * Vector3::Distance(current, target));
    const Vector3 next = Vector3::MoveTowards(current, target, step);
    // Written as a local scale in both cases, because a world target has already been converted
    // above.
    self.SetLocalScale(next);
    if (next == target) scaleDirty = false;
}

// Scale comes after rotation because a world scale target is converted with the object's current
// axes, and these should be the ones just set for this frame.
void LazyTransform::OnAfterUpdate() {
    if (positionDirty) EasePosition();
    if (rotationDirty) EaseRotation();
    if (scaleDirty) EaseScale();
}

}  // namespace Mirefold
