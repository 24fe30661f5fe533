// Joints become Bullet constraints between the bodies' centre-of-mass frames; their
// frames are kept in the objects' frames so that a body rebuilt with a new centre of
// mass keeps its joints where they were.

#include "ComponentLink.hpp"
#include "PhysicsScene.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine::physics_detail {
namespace {

// Columns: the joint's main axis goes where each Bullet constraint expects it (x for a
// cone-twist, z for a hinge), the secondary axis after it.
btMatrix3x3 JointBasis(const Joint& joint) {
    Vector3 main = joint.Axis().Normalized();
    if (main.SqrLength() == 0) main = Vector3::Right();
    Vector3 second = Vector3::ProjectOnPlane(joint.SecondaryAxis(), main).Normalized();
    if (second.SqrLength() == 0) {
        second = Vector3::ProjectOnPlane(
                     std::fabs(main.y) < 0.9f ? Vector3::Up() : Vector3::Right(), main)
                     .Normalized();
    }
    const Vector3 third = Vector3::Cross(main, second);
    const btVector3 x = ToBt(main);
    const btVector3 y = ToBt(second);
    const btVector3 z = ToBt(third);
    if (joint.Kind() == JointKind::Hinge) {
        // z = main, x = second, y = main × second.
        return {y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z()};
    }
    return {x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()};
}

}  // namespace

void PhysicsScene::MarkJointsOf(const BodyRecord* record, const RigidBody* component) {
    for (auto& j : joints_) {
        const bool built = record && (j->bodyA == record || j->bodyB == record);
        const bool named = component && (&j->joint->Owner() == &component->Owner() ||
                                         j->joint->ConnectedBody() == component);
        if (!built && !named) continue;
        if (built) RemoveConstraint(*j);
        MarkDirty(*j);
    }
}

void PhysicsScene::RemoveConstraint(JointRecord& j) {
    if (j.constraint) dynamics_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = nullptr;
    j.bodyB = nullptr;
}

void PhysicsScene::RebuildJoint(JointRecord& j) {
    RemoveConstraint(j);
    const Joint& joint = *j.joint;
    BodyRecord* a = OwnBody(joint.Owner());
    if (!a) {
        // A body that is only disabled will come back; a missing one is a setup error.
        if (!joint.Owner().GetComponent<RigidBody>() && !j.reported) {
            Log::Errorf("physics", "Joint on '{}' needs a RigidBody on the same object",
                        joint.Owner().Name());
            j.reported = true;
        }
        return;
    }
    BodyRecord* b = nullptr;
    if (ComponentLink::HasConnectedBody(joint)) {
        const RigidBody* other = joint.ConnectedBody();
        b = other ? ComponentLink::Record(*other) : nullptr;
        if (!b) return;  // gone, or not simulated for now: the joint waits
        if (b == a) {
            if (!j.reported)
                Log::Errorf("physics", "Joint on '{}' is connected to its own body",
                            joint.Owner().Name());
            j.reported = true;
            return;
        }
    }
    if (!a->rb || (b && !b->rb)) return;

    if (!j.framesKnown) {
        const Transform& t = joint.GetTransform();
        j.frameA =
            btTransform(JointBasis(joint), ToBt(Vector3::Scale(t.LossyScale(), joint.Anchor())));
        const btTransform inWorld = ObjectPose(t) * j.frameA;
        j.frameB = b ? ObjectPose(b->component->GetTransform()).inverse() * inWorld : inWorld;
        j.framesKnown = true;
    }
    const btTransform inA = a->principal.inverse() * j.frameA;
    const btTransform inB = b ? b->principal.inverse() * j.frameB : j.frameB;
    btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
    if (joint.Kind() == JointKind::Hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*a->rb, rbB, inA, inB);
        if (joint.UsesHingeLimits())
            hinge->setLimit(joint.LowerLimit() * Mathf::Deg2Rad,
                            joint.UpperLimit() * Mathf::Deg2Rad);
        j.constraint = std::move(hinge);
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a->rb, rbB, inA, inB);
        // Bullet's first swing span turns about the frame's z, the second about its y.
        cone->setLimit(joint.SwingLimit2() * Mathf::Deg2Rad, joint.SwingLimit1() * Mathf::Deg2Rad,
                       joint.TwistLimit() * Mathf::Deg2Rad);
        j.constraint = std::move(cone);
    }
    const bool separate = b && !joint.EnablesCollision();
    dynamics_->addConstraint(j.constraint.get(), separate);
    if (separate) {
        // A pair the bodies already had would keep its contacts; the filter keeps it away.
        dynamics_->getPairCache()->removeOverlappingPair(
            a->rb->getBroadphaseHandle(), b->rb->getBroadphaseHandle(), dispatcher_.get());
    }
    j.bodyA = a;
    j.bodyB = b;
    a->rb->activate(true);
    if (b) b->rb->activate(true);
}

}  // namespace engine::physics_detail
