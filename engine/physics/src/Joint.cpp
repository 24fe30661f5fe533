/*
 * Holds a joint's settings and registers it with the physics scene, which builds the Bullet
 * constraint. Enabling adds a record; setters store their value and mark that record dirty, so the
 * rebuild waits for the scene's next Prepare. While there is no record, setters only store, and
 * the values are read once the joint is enabled.
 */
#include "engine/physics/Joint.hpp"

#include "ComponentLink.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

using physics_detail::ComponentLink;

void Joint::Describe(TypeBuilder<Joint>& t) {
    t.Field("connectedBody", &Joint::connectedBody_,
            "the body at the other end; empty ties this one to the world");
    t.Field("kind", &Joint::kind_,
            "Hinge turns about the axis; ConeTwist swings in a cone and twists");
    t.Field("anchor", &Joint::anchor_, "where the bodies are joined, local metres before scale");
    t.Field("axis", &Joint::axis_, "hinge axis, or the twist axis of a cone, local");
    t.Field("secondaryAxis", &Joint::secondaryAxis_,
            "fixes the cone's frame: swing 1 turns about it, local");
    t.Field("swingLimit1", &Joint::swingLimit1_, "cone: degrees about the secondary axis");
    t.Field("swingLimit2", &Joint::swingLimit2_, "cone: degrees about the third axis");
    t.Field("twistLimit", &Joint::twistLimit_, "cone: degrees of twist either way");
    t.Field("useHingeLimits", &Joint::useHingeLimits_);
    t.Field("lowerLimit", &Joint::lowerLimit_, "hinge: degrees");
    t.Field("upperLimit", &Joint::upperLimit_, "hinge: degrees");
    t.Field("enableCollision", &Joint::enableCollision_, "whether the joined bodies still collide");
}

// The scene's record points back at this joint, so it must go first; after OnDisabled this finds
// no record and does nothing.
Joint::~Joint() {
    Detach();
}

void Joint::OnEnabled() {
    physics_ = GetWorld().GetModule<PhysicsWorld>();
    if (!physics_) {
        Log::Warningf("physics",
                      "Joint on '{}': the world has no PhysicsWorld, so it holds nothing",
                      Owner().Name());
        return;
    }
    record_ = &ComponentLink::Scene(*physics_).Add(*this);
}

void Joint::OnDisabled() {
    Detach();
}
void Joint::OnEdited() {
    Changed();
}

void Joint::Detach() {
    // A record exists only while physics_ is set. Remove also destroys the record, hence the reset
    // below.
    if (record_) ComponentLink::Scene(*physics_).Remove(*record_);
    record_ = nullptr;
    physics_ = nullptr;
}

// Every change takes the anchor on the connected body afresh from the current poses.
void Joint::Changed() {
    if (!record_) return;
    // RebuildJoint works out the frames only while this is false; left true, a new anchor or axis
    // would be ignored.
    record_->framesKnown = false;
    ComponentLink::Scene(*physics_).MarkDirty(*record_);
}

void Joint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    Changed();
}

void Joint::SetKind(JointKind kind) {
    kind_ = kind;
    Changed();
}

void Joint::SetAnchor(const Vector3& anchor) {
    anchor_ = anchor;
    Changed();
}

void Joint::SetAxis(const Vector3& axis) {
    axis_ = axis;
    Changed();
}

void Joint::SetSecondaryAxis(const Vector3& axis) {
    secondaryAxis_ = axis;
    Changed();
}

// Kept in degrees; RebuildJoint converts them, so 90 becomes about 1.571 radians.
void Joint::SetConeLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    swingLimit1_ = swing1Degrees;
    swingLimit2_ = swing2Degrees;
    twistLimit_ = twistDegrees;
    Changed();
}

void Joint::SetHingeLimits(bool use, float lowerDegrees, float upperDegrees) {
    useHingeLimits_ = use;
    lowerLimit_ = lowerDegrees;
    upperLimit_ = upperDegrees;
    Changed();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
}

bool Joint::IsActive() const {
    // Prepare runs the pending rebuilds, so the answer reflects setters called just before. It is
    // false while a named connected body is not simulated.
    if (!record_) return false;
    ComponentLink::Scene(*physics_).Prepare();
    return record_->constraint != nullptr;
}

Vector3 Joint::WorldAnchor() const {
    return GetTransform().TransformPoint(anchor_);
}

Vector3 Joint::ConnectedWorldAnchor() const {
    if (!IsActive()) return WorldAnchor();
    const physics_detail::BodyRecord* other = record_->bodyB;
    // frameB is relative to the connected object's unscaled pose, or already in world space
    // without a body: an unrotated object at x = 5 with a frame origin at x = -1 gives x = 4.
    const btTransform frame =
        other ? physics_detail::ObjectPose(other->component->GetTransform()) * record_->frameB
              : record_->frameB;
    return physics_detail::FromBt(frame.getOrigin());
}

}  // namespace engine
