/*
 * Places an object at the weighted average of its source transforms, each seen through an offset
 * in that source's space, and blends the result with a rest pose. Offsets are captured when a
 * source is added or on request, so that a single source at full weight reproduces the pose held
 * at that moment. Each after-update call recomputes the world target from the sources' current
 * poses.
 */
#include "engine/animation/ParentConstraint.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void ConstraintSource::Describe(TypeBuilder<ConstraintSource>& t) {
    t.Field("source", &ConstraintSource::source);
    t.Field("weight", &ConstraintSource::weight, "relative to the other sources");
    t.Field("translationOffset", &ConstraintSource::translationOffset,
            "metres, in the source's space");
    t.Field("rotationOffset", &ConstraintSource::rotationOffset,
            "Euler degrees after the source's rotation");
}

void ParentConstraint::Describe(TypeBuilder<ParentConstraint>& t) {
    t.Field("constraintActive", &ParentConstraint::constraintActive);
    t.Field("weight", &ParentConstraint::weight, "0 = rest pose, 1 = on the sources");
    t.Field("affectTranslation", &ParentConstraint::affectTranslation);
    t.Field("affectRotation", &ParentConstraint::affectRotation);
    t.Field("restPosition", &ParentConstraint::restPosition, "local position at weight 0");
    t.Field("restRotation", &ParentConstraint::restRotation, "local Euler degrees at weight 0");
    t.Field("sources", &ParentConstraint::sources);
    t.Operation("CaptureOffsets", &ParentConstraint::CaptureOffsets);
}

namespace {

// This is the inverse of what Apply computes from a source and its offsets, so the two must change
// together or captured objects will jump.
void OffsetsKeepingPose(const Transform& self, const Transform& source, ConstraintSource& out) {
    out.translationOffset = source.InverseTransformPoint(self.Position());
    out.rotationOffset = (Quaternion::Inverse(source.Rotation()) * self.Rotation()).EulerAngles();
}

}  // namespace

// The offset comes from the object's pose at the time of the call, so the object should be placed
// first. The rest pose is left alone.
void ParentConstraint::AddSource(Transform& source, float sourceWeight) {
    ConstraintSource s;
    s.source = &source;
    s.weight = sourceWeight;
    OffsetsKeepingPose(GetTransform(), source, s);
    sources.push_back(s);
}

void ParentConstraint::CaptureOffsets() {
    Transform& self = GetTransform();
    restPosition = self.LocalPosition();
    restRotation = self.LocalEulerAngles();
    // Sources whose reference is empty keep the offsets they had.
    for (ConstraintSource& s : sources)
        if (Transform* source = s.source.Get()) OffsetsKeepingPose(self, *source, s);
}

void ParentConstraint::OnAfterUpdate() {
    Apply();
}

void ParentConstraint::Apply() {
    if (!constraintActive) return;
    Transform& self = GetTransform();
    float total = 0;
    Vector3 position;
    // Starts at zero, not identity, because it is a sum. The first dot product is then 0, so the
    // first source keeps its sign and sets the hemisphere.
    Quaternion rotation{0, 0, 0, 0};
    for (const ConstraintSource& s : sources) {
        const Transform* source = s.source.Get();
        // Written as a negated comparison so that a NaN weight is skipped along with zero and
        // negative ones.
        if (!source || !(s.weight > 0)) continue;
        // A source that moves with this object would feed each result into the next one. The flag
        // limits the log to one line per constraint.
        if (source->IsChildOf(self)) {
            if (!warnedSelfSource_)
                Log::Errorf("animation",
                            "parent constraint on '{}' follows itself or its own child '{}'; "
                            "that source is ignored",
                            Owner().Name(), source->Owner().Name());
            warnedSelfSource_ = true;
            continue;
        }
        const Quaternion q = source->Rotation() * Quaternion::Euler(s.rotationOffset);
        // Sum on one hemisphere so opposite signs of the same rotation do not cancel.
        const float sign = Quaternion::Dot(rotation, q) < 0 ? -s.weight : s.weight;
        position += source->TransformPoint(s.translationOffset) * s.weight;
        rotation = {rotation.x + q.x * sign, rotation.y + q.y * sign, rotation.z + q.z * sign,
                    rotation.w + q.w * sign};
        total += s.weight;
    }
    // With no usable source the object stays where it is rather than going to its rest pose, and
    // the division below is avoided.
    if (total <= 0) return;
    // Weights count only relative to their sum: 1 and 3 contribute a quarter and three quarters.
    position = position / total;
    rotation = rotation.Normalized();

    const float w = std::clamp(weight, 0.0f, 1.0f);
    const Transform* parent = self.Parent();
    const Quaternion restLocal = Quaternion::Euler(restRotation);
    // The rest pose is stored in local space but blended in world space, so it is carried along by
    // the parent's current pose.
    const Vector3 restWorld = parent ? parent->TransformPoint(restPosition) : restPosition;
    const Quaternion restWorldRotation = parent ? parent->Rotation() * restLocal : restLocal;
    const Vector3 targetPosition = Vector3::Lerp(restWorld, position, w);
    const Quaternion targetRotation = Quaternion::Slerp(restWorldRotation, rotation, w);

    // A constraint on a still source must not move the object (and bump its version) each
    // frame over the last bits of a world-to-local round trip.
    const bool move = affectTranslation && !(self.Position() == targetPosition);
    const bool turn = affectRotation && !(self.Rotation() == targetRotation);
    if (move && turn)
        self.SetPositionAndRotation(targetPosition, targetRotation);
    else if (move)
        self.SetPosition(targetPosition);
    else if (turn)
        self.SetRotation(targetRotation);
}

}  // namespace engine
