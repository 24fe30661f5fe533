/*
 * Switches a set of rigid bodies between physical and kinematic along with the component's enabled
 * state, and spreads a force over them by distance. SetPhysical and AddForce both walk the array
 * from rigidbodies(), in which an unassigned body is null and gets skipped.
 */
#include "template/utils/DragdollController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"

#include <algorithm>

namespace Mirefold {

using engine::Vector3;

void DragdollController::Describe(engine::TypeBuilder<DragdollController>& t) {
    t.Field("pelvis", &DragdollController::pelvis);
    t.Field("lHip", &DragdollController::lHip);
    t.Field("lKnee", &DragdollController::lKnee);
    t.Field("rHip", &DragdollController::rHip);
    t.Field("rKnee", &DragdollController::rKnee);
    t.Field("lArm", &DragdollController::lArm);
    t.Field("lElbow", &DragdollController::lElbow);
    t.Field("rArm", &DragdollController::rArm);
    t.Field("rElbow", &DragdollController::rElbow);
    t.Field("mSpine", &DragdollController::mSpine);
    t.Field("head", &DragdollController::head);
}

std::array<engine::RigidBody*, DragdollController::kBodyCount> DragdollController::rigidbodies() const {
    return {pelvis.Get(), lHip.Get(),   lKnee.Get(), rHip.Get(),   rKnee.Get(), lArm.Get(),
            lElbow.Get(), rArm.Get(),   rElbow.Get(), mSpine.Get(), head.Get()};
}

void DragdollController::OnEnabled() { SetPhysical(true); }
void DragdollController::OnDisabled() { SetPhysical(false); }
// Bodies may have been reassigned by the edit, so the present state is applied to the whole set
// again.
void DragdollController::OnEdited() { SetPhysical(IsEnabled()); }

void DragdollController::SetPhysical(bool physical) {
    for (engine::RigidBody* body : rigidbodies()) {
        if (!body) continue;
        // Kinematic state and collider change together: a disabled ragdoll neither responds to
        // forces nor collides through these colliders. A body without a collider on its own object
        // still switches.
        body->SetKinematic(!physical);
        if (auto* collider = body->Owner().GetComponent<engine::Collider>()) {
            collider->SetEnabled(physical);
        }
    }
}

// The share falls linearly from 1 at `position` to 0 at distance `falloff`: with a falloff of 4, a
// body 1 away gets 0.75 of the force. Each body is pushed along the same `force` vector, not away
// from the centre.
void DragdollController::AddForce(Vector3 force, Vector3 position, float falloff,
                                  engine::ForceMode mode) {
    for (engine::RigidBody* body : rigidbodies()) {
        if (!body) continue;
        // A zero radius would divide by zero: treat it as a blast that reaches nothing.
        float share = falloff > 0
                          ? std::clamp(1 - Vector3::Distance(body->Position(), position) / falloff,
                                       0.0f, 1.0f)
                          : 0.0f;
        // The force acts at the blast point rather than at the body's centre, so it can also make
        // the body spin.
        if (share > 0) body->AddForceAtPosition(force * share, position, mode);
    }
}

}  // namespace Mirefold
