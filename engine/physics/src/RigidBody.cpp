#include "engine/physics/RigidBody.hpp"

#include <cmath>

#include "ComponentLink.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

using physics_detail::ComponentLink;
using physics_detail::FromBt;
using physics_detail::ToBt;

// I·a in world space, from the inverse inertia Bullet keeps in the body's principal axes.
btVector3 InertiaTimes(const btRigidBody& rb, const btVector3& angular) {
    // The basis turns principal axes into world axes. The vector is taken into principal axes,
    // where the inertia is diagonal, scaled per axis and turned back.
    const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
    const btVector3 local = angular * basis;  // basisᵀ · angular
    const btVector3& inverse = rb.getInvInertiaDiagLocal();
    // Dividing by the inverse multiplies by the inertia: 2 with an inverse of 0.5 gives 4. An
    // inverse of 0 means the axis cannot be turned by torque, so it yields 0 rather than a
    // division by zero.
    const auto scale = [](btScalar v, btScalar inv) { return inv > 0 ? v / inv : btScalar(0); };
    return basis * btVector3(scale(local.x(), inverse.x()), scale(local.y(), inverse.y()),
                             scale(local.z(), inverse.z()));
}

}  // namespace

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass_, "kilograms, more than 0");
    t.Field("velocity", &RigidBody::velocity_,
            "velocity of the center of mass when simulation starts, m/s");
    t.Field("angularVelocity", &RigidBody::angularVelocity_,
            "when simulation starts, radians per second");
    t.Field("isKinematic", &RigidBody::isKinematic_,
            "follows its transform and pushes without being pushed");
    t.Field("useGravity", &RigidBody::useGravity_);
    t.Field("drag", &RigidBody::drag_, "velocity decays as exp(-drag t), per second");
    t.Field("angularDrag", &RigidBody::angularDrag_,
            "angular velocity decays as exp(-angularDrag t), per second");
    t.Field("constraints", &RigidBody::constraints_,
            "frozen world axes, by name (FreezePositionY, FreezeRotation, ...) or as bits")
        .Flags<BodyConstraint>();
    t.Field("sleepThreshold", &RigidBody::sleepThreshold_,
            "m/s; slower than this (and the angular threshold) for the world's timeBeforeSleep "
            "(2 s unless the project sets it), the body sleeps")
        .Range(0, 1000);
    t.Field("sleepAngularThreshold", &RigidBody::sleepAngularThreshold_, "rad/s; see sleepThreshold")
        .Range(0, 1000);
    t.Field("canSleep", &RigidBody::canSleep_, "false keeps the body awake whatever its speed");
    t.Operation("Sleep", &RigidBody::Sleep);
    t.Operation("WakeUp", &RigidBody::WakeUp);
}

RigidBody::~RigidBody() {
    Detach();
}

void RigidBody::OnEnabled() {
    Validate();
    physics_ = GetWorld().GetModule<PhysicsWorld>();
    if (!physics_) {
        Log::Warningf("physics",
                      "RigidBody on '{}': the world has no PhysicsWorld, so it is not simulated",
                      Owner().Name());
        return;
    }
    for (const auto& c : Owner().Components()) {
        auto* other = dynamic_cast<RigidBody*>(c.get());
        // Only a body that holds a record counts as a rival, so a disabled or unsimulated
        // RigidBody on the same object does not block this one.
        if (other && other != this && other->record_) {
            Log::Errorf("physics", "'{}' already has a RigidBody; a second one is not simulated",
                        Owner().Name());
            // With both pointers null this component behaves as if the world had no physics, and
            // Detach() has nothing to remove.
            physics_ = nullptr;
            return;
        }
    }
    record_ = &ComponentLink::Scene(*physics_).Add(*this);
}

void RigidBody::OnDisabled() {
    Detach();
}

void RigidBody::OnEdited() {
    Validate();
    SettingsChanged();
}

// May run twice, first on disabling and then from the destructor; clearing record_ makes the
// second call do nothing. The record has to go before physics_ is cleared, since the scene is
// reached through it.
void RigidBody::Detach() {
    if (record_) ComponentLink::Scene(*physics_).Remove(*record_);
    record_ = nullptr;
    physics_ = nullptr;
}

void RigidBody::SettingsChanged() {
    // Without a record there is nothing to update; the new values stay in the fields and are there
    // when the body is added later.
    if (record_) ComponentLink::Scene(*physics_).MarkDirty(*record_);
}

void RigidBody::Validate() {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with zero and negative values. Infinity passes the comparison and needs the separate test.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::Errorf("physics", "RigidBody on '{}': mass {} is not a positive weight; using 1",
                    Owner().Name(), mass_);
        mass_ = 1.0f;
    }
    if (!(drag_ >= 0) || !(angularDrag_ >= 0)) {
        Log::Errorf("physics",
                    "RigidBody on '{}': drag {} / angular drag {} cannot be negative; using 0",
                    Owner().Name(), drag_, angularDrag_);
        // Each value is repaired on its own: drag -1 with angular drag 0.5 becomes 0 and 0.5.
        if (!(drag_ >= 0)) drag_ = 0;
        if (!(angularDrag_ >= 0)) angularDrag_ = 0;
    }
    if (constraints_ & ~kFreezeAll) {
        Log::Errorf(
            "physics",
            "RigidBody on '{}': constraints {} has bits that freeze nothing; they are dropped",
            Owner().Name(), constraints_);
        // Unlike SetConstraints(), which refuses the whole value, this keeps the valid bits,
        // because there is no earlier value to fall back on.
        constraints_ &= kFreezeAll;
    }
}

// ---------------------------------------------------------------------------------------
// Settings

void RigidBody::SetMass(float kilograms) {
    // A refused value leaves the old mass in place, whereas Validate() has to substitute 1.
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        Log::Errorf("physics",
                    "RigidBody on '{}': mass {} is not a positive weight; the mass is unchanged",
                    Owner().Name(), kilograms);
        return;
    }
    mass_ = kilograms;
    SettingsChanged();
}

void RigidBody::SetKinematic(bool kinematic) {
    // Setting the same value again must not mark the record dirty and cause a needless rebuild.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    SettingsChanged();
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    SettingsChanged();
}

void RigidBody::SetDrag(float perSecond) {
    if (!(perSecond >= 0)) {
        Log::Errorf("physics", "RigidBody on '{}': drag {} cannot be negative; unchanged",
                    Owner().Name(), perSecond);
        return;
    }
    drag_ = perSecond;
    SettingsChanged();
}

void RigidBody::SetAngularDrag(float perSecond) {
    if (!(perSecond >= 0)) {
        Log::Errorf("physics", "RigidBody on '{}': angular drag {} cannot be negative; unchanged",
                    Owner().Name(), perSecond);
        return;
    }
    angularDrag_ = perSecond;
    SettingsChanged();
}

void RigidBody::SetSleepThresholds(float metresPerSecond, float radiansPerSecond) {
    // Both thresholds are checked before either is stored, so a bad one never leaves the pair half
    // changed.
    if (!(metresPerSecond >= 0) || !(radiansPerSecond >= 0)) {
        Log::Errorf("physics",
                    "RigidBody on '{}': sleep thresholds {} m/s, {} rad/s cannot be negative; "
                    "unchanged",
                    Owner().Name(), metresPerSecond, radiansPerSecond);
        return;
    }
    sleepThreshold_ = metresPerSecond;
    sleepAngularThreshold_ = radiansPerSecond;
    SettingsChanged();
}

void RigidBody::SetCanSleep(bool canSleep) {
    if (canSleep_ == canSleep) return;
    canSleep_ = canSleep;
    SettingsChanged();
}

void RigidBody::SetConstraints(int constraints) {
    if (constraints & ~kFreezeAll) {
        Log::Errorf("physics",
                    "RigidBody on '{}': constraints {} has bits that freeze nothing; unchanged",
                    Owner().Name(), constraints);
        return;
    }
    constraints_ = constraints;
    SettingsChanged();
}

// ---------------------------------------------------------------------------------------
// Motion. Each call first applies pending rebuilds, so a body added this frame already
// takes forces.

namespace {
// Returns null when the component has no record, and the callers then use their fallback. The
// record is tested first because physics may be null without one. Even const getters come through
// here, so reading a velocity can trigger pending rebuilds.
btRigidBody* Simulated(PhysicsWorld* physics, physics_detail::BodyRecord* record) {
    if (!record) return nullptr;
    ComponentLink::Scene(*physics).Prepare();
    return record->rb.get();
}
}  // namespace

Vector3 RigidBody::Velocity() const {
    const btRigidBody* rb = Simulated(physics_, record_);
    return rb ? FromBt(rb->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(Vector3 velocity) {
    // Stored even when there is no Bullet body, so that Velocity() returns it and simulation can
    // start from it.
    velocity_ = velocity;
    if (btRigidBody* rb = Simulated(physics_, record_)) {
        rb->setLinearVelocity(ToBt(velocity));
        // Bullet does not move a sleeping body, so a new velocity would have no effect until
        // something else woke it.
        rb->activate(true);
    }
}

Vector3 RigidBody::AngularVelocity() const {
    const btRigidBody* rb = Simulated(physics_, record_);
    return rb ? FromBt(rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (btRigidBody* rb = Simulated(physics_, record_)) {
        rb->setAngularVelocity(ToBt(radiansPerSecond));
        rb->activate(true);
    }
}

Vector3 RigidBody::PointVelocity(Vector3 worldPoint) const {
    // Despite its name, the Bullet call expects an offset from the center of mass along world
    // axes, not a point in the body's own frame.
    if (const btRigidBody* rb = Simulated(physics_, record_))
        return FromBt(
            rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
    // Rigid motion is v + ω × r: a spin of (0, 0, 2) and a point 3 m along x from the center add
    // (0, 6, 0). Without a Bullet body, the center is the object's position.
    return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - WorldCenterOfMass());
}

Vector3 RigidBody::Position() const {
    return GetTransform().Position();
}
Quaternion RigidBody::Rotation() const {
    return GetTransform().Rotation();
}

Vector3 RigidBody::WorldCenterOfMass() const {
    // Called for its rebuild as well as its result, since the principal frame used below may be
    // out of date while the record is dirty.
    if (!Simulated(physics_, record_)) return Position();
    // Starts from the object's transform rather than Bullet's pose, so a move made by code shows
    // before it has been synced.
    return FromBt((physics_detail::ObjectPose(GetTransform()) * record_->principal).getOrigin());
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* rb = Simulated(physics_, record_);
    // Kinematic bodies follow their transform, so forces on them are dropped without waking them.
    if (!rb || record_->kinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            // Bullet gathers forces and applies them over the step, while the impulse cases below
            // change the velocity at once.
            rb->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so 3 m/s² on a 2 kg body goes in as 6 N and comes
            // out as 3.
            rb->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity directly skips the linear factor that Bullet applies to forces,
            // so it is multiplied in here; an axis with factor 0 gains nothing.
            rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
            break;
    }
    rb->activate(true);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* rb = Simulated(physics_, record_);
    if (!rb || record_->kinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // The torque that gives the wanted angular acceleration is inertia times that
            // acceleration. The inertia differs per axis, so a single factor like the mass in
            // AddForce() would not do.
            rb->applyTorque(InertiaTimes(*rb, t));
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    rb->activate(true);
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
    btRigidBody* rb = Simulated(physics_, record_);
    if (!rb || record_->kinematic) return;
    const btVector3 f = ToBt(force);
    // Bullet takes the point of attack relative to the center of mass, in world axes. A force
    // there also turns the body unless its line passes through the center.
    const btVector3 arm = ToBt(worldPosition) - rb->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            rb->applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // Scaling by the mass makes the velocity of the center change by the given amount; the
            // spin that comes with it still depends on the arm and the inertia.
            rb->applyImpulse(f * mass_, arm);
            break;
    }
    rb->activate(true);
}

void RigidBody::MovePosition(Vector3 position) {
    if (Simulated(physics_, record_) && record_->kinematic) {
        // The target is a whole pose, so the first call fills in the half it was not given from
        // the transform. If MoveRotation() has already set a target, its rotation is kept, and the
        // two calls can come in either order.
        if (!record_->hasMoveTarget) record_->moveRotation = GetTransform().Rotation();
        record_->movePosition = position;
        record_->hasMoveTarget = true;
        return;
    }
    // Other bodies, and those without a record, are placed there at once instead of being carried
    // there by the next step.
    GetTransform().SetPosition(position);
}

void RigidBody::MoveRotation(Quaternion rotation) {
    if (Simulated(physics_, record_) && record_->kinematic) {
        if (!record_->hasMoveTarget) record_->movePosition = GetTransform().Position();
        record_->moveRotation = rotation.Normalized();
        record_->hasMoveTarget = true;
        return;
    }
    GetTransform().SetRotation(rotation);
}

void RigidBody::Sleep() {
    btRigidBody* rb = Simulated(physics_, record_);
    if (!rb || record_->kinematic || !canSleep_) return;
    // The velocities are cleared first, or the body would take up its old motion again on waking.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (btRigidBody* rb = Simulated(physics_, record_)) rb->activate(true);
}

bool RigidBody::IsSleeping() const {
    const btRigidBody* rb = Simulated(physics_, record_);
    // A kinematic body left in place rests inside the mirror; it never sleeps as a body.
    return rb && !record_->kinematic && rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
