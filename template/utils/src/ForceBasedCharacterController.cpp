/*
 * Drives a character by forces on a separate rigid body and lets the controller's own object
 * follow that body through a parent constraint. OnCreate makes this link, enabling and disabling
 * switch the body between simulated and kinematic, and destruction takes the body along.
 * SetMoveDirection only stores a wanted velocity; each physics step then turns it into a force, a
 * new multiplier and a turn. OnCreate has to come before SetBodyLive can take effect, because that
 * returns early while no constraint is stored.
 */
#include "template/utils/ForceBasedCharacterController.hpp"

#include "engine/animation/ParentConstraint.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"

#include <algorithm>

namespace Mirefold {

using engine::Quaternion;
using engine::Vector3;

namespace {
// With lift 0.3, distance 0.2 and radius 0.2 the sphere's centre ends 0.1 above the object's
// position, so its lowest point reaches 0.1 below it.
constexpr float kGroundProbeRadius = 0.2f;
constexpr float kGroundProbeLift = 0.3f;
constexpr float kGroundProbeDistance = 0.2f;
// Below this length a target carries no usable heading.
constexpr float kMinimumTurnTarget = 0.01f;

// Subtracts the part along world up without restoring the length: with Y up, (3, 5, 4) becomes (3,
// 0, 4).
Vector3 Horizontal(Vector3 v) { return v - Vector3::Up() * Vector3::Dot(v, Vector3::Up()); }
}  // namespace

void ForceBasedCharacterControllerLink::Describe(
    engine::TypeBuilder<ForceBasedCharacterControllerLink>& t) {
    t.Field("Controller", &ForceBasedCharacterControllerLink::Controller);
}

void ForceBasedCharacterController::Describe(engine::TypeBuilder<ForceBasedCharacterController>& t) {
    t.Field("rb", &ForceBasedCharacterController::rb);
    t.Field("speed", &ForceBasedCharacterController::speed,
            "target speed per unit of movement, units/s").Range(0, 1000);
    // Values below 1 count as 1 in the physics step, which keeps the bounds given to std::clamp in
    // order.
    t.Field("adaptiveForceMultiplierMax", &ForceBasedCharacterController::adaptiveForceMultiplierMax,
            "upper bound of the force multiplier").Range(1, 1000);
    // Multiplied by the step length and then clamped: a 0.02 s step with 100 gives 2, while 10
    // gives 0.2, which is raised to 1.
    t.Field("adaptiveForceIncreaseSpeed", &ForceBasedCharacterController::adaptiveForceIncreaseSpeed,
            "multiplier per second of physics step while off target").Range(0, 100000);
    t.Field("rotationSpeed", &ForceBasedCharacterController::rotationSpeed,
            "largest turn, degrees/s").Range(0, 100000);
    t.Field("currentAdaptiveForceMultiplier",
            &ForceBasedCharacterController::currentAdaptiveForceMultiplier).Range(1, 1000);
    t.Field("targetXZVelocity", &ForceBasedCharacterController::targetXZVelocity);
    t.Field("constraint", &ForceBasedCharacterController::constraint);
}

void ForceBasedCharacterController::OnCreate() {
    engine::RigidBody* body = rb.Get();
    if (!body) {
        engine::Log::Error("ForceBasedCharacterController",
                           "'" + Owner().Name() + "': no rigid body (rb) is set");
        return;
    }
    engine::SceneObject& bodyObject = body->Owner();
    // The body becomes a sibling of the object that follows it. As a child it would be moved again
    // by the following itself.
    bodyObject.GetTransform().SetParent(GetTransform().Parent(), true);
    // Gives code that holds the body's object a way back to this controller.
    bodyObject.AddComponent<Link>().Controller = this;
    bodyObject.SetName(Owner().Name() + "_" + bodyObject.Name());
    auto& follow = Owner().AddComponent<engine::ParentConstraint>();
    follow.AddSource(bodyObject.GetTransform(), 1);
    constraint = follow;
}

void ForceBasedCharacterController::OnEnabled() { SetBodyLive(true); }
void ForceBasedCharacterController::OnDisabled() { SetBodyLive(false); }

// Constraint, collider and kinematic state have to change together: a body that is not simulated
// must neither collide nor pull the object along.
void ForceBasedCharacterController::SetBodyLive(bool live) {
    engine::ParentConstraint* follow = constraint.Get();
    if (!follow) return;
    follow->constraintActive = live;
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    if (auto* collider = body->Owner().GetComponent<engine::Collider>()) collider->SetEnabled(live);
    body->SetKinematic(!live);
}

void ForceBasedCharacterController::OnDestroyed() {
    // The body's object is a sibling since OnCreate, so destroying the owner does not reach it.
    if (engine::RigidBody* body = rb.Get()) GetWorld().Destroy(body->Owner());
}

// The value stays in force until the next call, so stopping takes a zero vector. Its length
// counts: 0.5 with a speed of 4 asks for 2 units/s.
void ForceBasedCharacterController::SetMoveDirection(Vector3 moveVector) {
    targetXZVelocity = Horizontal(moveVector);
}

// Keeps only the heading and drops pitch and roll. While a move target is set, the next physics
// step turns the body on from here towards that target.
void ForceBasedCharacterController::SetRotation(Quaternion rotation) {
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    Vector3 forward = Horizontal(rotation * Vector3::Forward());
    body->MoveRotation(Quaternion::LookRotation(forward, Vector3::Up()));
}

bool ForceBasedCharacterController::OnGround() const {
    auto* physics = GetWorld().GetModule<engine::PhysicsWorld>();
    // Without a physics module the character counts as airborne and gets no force.
    if (!physics) return false;
    const engine::Transform& self = GetTransform();
    Vector3 up = self.Up();
    engine::Ray probe(self.Position() + up * kGroundProbeLift, -up);
    return physics->CastSphere(probe, kGroundProbeRadius,
                               engine::CastOptions().Within(kGroundProbeDistance))
        .has_value();
}

void ForceBasedCharacterController::OnPhysicsStep() {
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    const float step = GetTime().fixedDeltaTime;
    const Vector3 current = Horizontal(body->Velocity());
    const Vector3 target = targetXZVelocity * speed;
    // Mass times the missing velocity over the step length would close the gap in one step. For
    // mass 1, multiplier 1, a gap of 2 units/s and a 0.02 s step the force is 100. The multiplier
    // used here was set by the step before.
    const Vector3 force = (target - current) * currentAdaptiveForceMultiplier / step;
    // In the air only the push is left out; the multiplier and the turn below still run.
    if (OnGround()) body->AddForce(force, engine::ForceMode::Force);
    // Deliberately not cumulative: the multiplier is the product of this step's length
    // and the factor, so it only exceeds 1 for long steps or large factors.
    currentAdaptiveForceMultiplier =
        current == target ? 1.0f
                          : std::clamp(step * adaptiveForceIncreaseSpeed, 1.0f,
                                       std::max(1.0f, adaptiveForceMultiplierMax));
    TurnTowardsTarget(step);
    // Clears spin picked up from contacts, so the heading changes through MoveRotation alone.
    body->SetAngularVelocity(Vector3::Zero());
}

// Turns by at most rotationSpeed times the step: 360 degrees/s over 0.02 s allows 7.2 degrees. The
// caller must have checked rb, since the body is used here without a test.
void ForceBasedCharacterController::TurnTowardsTarget(float stepSeconds) {
    if (targetXZVelocity.Length() <= kMinimumTurnTarget) return;
    engine::RigidBody* body = rb.Get();
    Quaternion wanted = Quaternion::LookRotation(targetXZVelocity, Vector3::Up());
    body->MoveRotation(
        Quaternion::RotateTowards(body->Rotation(), wanted, stepSeconds * rotationSpeed));
}

}  // namespace Mirefold
