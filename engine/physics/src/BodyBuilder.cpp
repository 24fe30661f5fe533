// Where each collider goes (its own static or trigger object, or a part of a body's
// shape) and how a body's shape and mass are built from its parts.

#include <algorithm>
#include <cmath>

#include "ComponentLink.hpp"
#include "PhysicsScene.hpp"
#include "ShapeFactory.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine::physics_detail {
namespace {

// Where a body without colliders is seen by the broadphase: a point of a small grid,
// a metre from the next, a kilometre below anything a scene holds.
btVector3 PartlessAnchor(uint32_t serial) {
    constexpr uint32_t kSide = 32;
    const auto at = [](uint32_t i) { return static_cast<float>(i % kSide); };
    return {at(serial), -1000.0f - at(serial / (kSide * kSide)), at(serial / kSide)};
}

btVector3 FactorsOf(int constraints, int firstBit) {
    return {(constraints & (firstBit << 0)) ? 0.0f : 1.0f,
            (constraints & (firstBit << 1)) ? 0.0f : 1.0f,
            (constraints & (firstBit << 2)) ? 0.0f : 1.0f};
}

// Drag is a decay rate (velocity falls as exp(-drag · t)); Bullet's damping is the
// fraction lost per second, which is the same curve.
float DampingOf(float perSecond) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, perSecond)), 0.0f, 1.0f);
}

}  // namespace

void PhysicsScene::Place(ColliderRecord& c) {
    BodyRecord* body = ResolveBody(*c.collider);
    Unplace(c);
    const Transform& t = c.collider->GetTransform();
    RefreshLayerMasks(c);
    c.trigger = c.collider->IsTrigger();
    c.body = body;
    RecordChain(c);
    c.scale = t.LossyScale();
    c.seenVersion = t.WorldVersion();
    c.stale = false;  // placed where it is now
    if (c.trigger || !body) {
        BuildOwnObject(c);
        if (body) body->riders.push_back(&c);
        return;
    }
    auto at = std::lower_bound(
        body->parts.begin(), body->parts.end(), c.serial,
        [](const ColliderRecord* p, uint32_t serial) { return p->serial < serial; });
    body->parts.insert(at, &c);
    c.inBody = true;
    MarkDirty(*body);
}

void PhysicsScene::Unplace(ColliderRecord& c) {
    if (c.object) {
        if (!c.trigger) WakeBodiesAround(*c.object);
        if (c.body) std::erase(c.body->riders, &c);
        dynamics_->removeCollisionObject(c.object.get());
        std::erase(awakeStatics_, c.object.get());
        c.object.reset();
        c.shape.reset();
    } else if (c.inBody && c.body) {
        BodyRecord& body = *c.body;
        std::erase(body.parts, &c);
        if (c.shape) {
            TagShape(*c.shape, nullptr);
            body.retired.push_back(std::move(c.shape));
        }
        MarkDirty(body);
    }
    c.inBody = false;
    c.body = nullptr;
}

void PhysicsScene::BuildOwnObject(ColliderRecord& c) {
    const WorldShape shape = MakeWorldShape(c.collider->LocalShape(), c.collider->GetTransform());
    c.shape = MakeBulletShape(shape);
    TagShape(*c.shape, &c);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(Pose(shape.center, shape.rotation));
    c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                                (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    c.object->setUserPointer(static_cast<CollisionOwner*>(&c));
    dynamics_->addCollisionObject(c.object.get(), static_cast<int>(c.layerBit),
                                  static_cast<int>(c.collideMask));
    // Awake for its first step, so that it finds what it already overlaps.
    c.object->forceActivationState(ISLAND_SLEEPING);
    KeepAwakeThisStep(*c.object);
    if (!c.trigger) WakeBodiesAround(*c.object);
}

btTransform PhysicsScene::PartPose(const ColliderRecord& c, const WorldShape& shape,
                                   const btTransform& bodyPose) const {
    // A collider on the body's own object sits at its scaled center, exactly: going
    // through the world pose and back would leave rounding in every pose the body takes.
    if (c.body && c.owner == c.body->owner) {
        const Vector3 offset = Vector3::Scale(c.collider->Center(), c.owner->GetTransform().LossyScale());
        return btTransform(btQuaternion::getIdentity(), ToBt(offset));
    }
    return bodyPose.inverse() * Pose(shape.center, shape.rotation);
}

void PhysicsScene::RebuildBody(BodyRecord& b) {
    RigidBody& component = *b.component;
    if (b.rb) dynamics_->removeRigidBody(b.rb.get());
    const btTransform objectPose = ObjectPose(component.GetTransform());
    b.kinematic = component.IsKinematic();
    b.dynamic = !b.kinematic;

    // Parts: fresh shapes at their current place relative to the body.
    uint32_t group = 0;
    uint32_t mask = 0;
    std::vector<float> volumes;
    std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
    for (ColliderRecord* part : b.parts) {
        const WorldShape shape =
            MakeWorldShape(part->collider->LocalShape(), part->collider->GetTransform());
        if (part->shape) oldShapes.push_back(std::move(part->shape));
        part->shape = MakeBulletShape(shape);
        TagShape(*part->shape, part);
        part->localPose = PartPose(*part, shape, objectPose);
        volumes.push_back(ShapeVolume(shape));
        group |= part->layerBit;
        mask |= part->collideMask;
    }

    // One part is used as it is, with the body's frame at its center; several go into a
    // compound around their common center of mass, in its principal axes.
    const float mass = component.Mass();
    btCollisionShape* shape = nullptr;
    btVector3 inertia(0, 0, 0);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    if (b.parts.empty()) {
        if (!b.empty) b.empty = std::make_unique<PartlessShape>();
        shape = b.empty.get();
        b.principal.setIdentity();
        // Bullet cannot find inertia without a shape: that of a ball of half a metre.
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else if (b.parts.size() == 1) {
        shape = b.parts.front()->shape.get();
        b.principal = b.parts.front()->localPose;
        shape->calculateLocalInertia(mass, inertia);
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        for (ColliderRecord* part : b.parts)
            b.compound->addChildShape(part->localPose, part->shape.get());
        std::vector<btScalar> masses;
        float totalVolume = 0;
        for (float v : volumes) totalVolume += v;
        for (float v : volumes) masses.push_back(mass * v / totalVolume);
        b.compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
        const btTransform toPrincipal = b.principal.inverse();
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
            b.compound->updateChildTransform(
                i, toPrincipal * b.parts[static_cast<size_t>(i)]->localPose, false);
        b.compound->recalculateLocalAabb();
        shape = b.compound.get();
    }
    if (b.kinematic) inertia.setZero();

    const btTransform pose = objectPose * b.principal;
    if (b.parts.empty()) b.empty->anchor = PartlessAnchor(b.serial);
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : mass, nullptr, shape,
                                                      inertia);
        info.m_startWorldTransform = pose;
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserPointer(static_cast<CollisionOwner*>(&b));
        b.rb->setLinearVelocity(ToBt(ComponentLink::StartVelocity(component)));
        b.rb->setAngularVelocity(ToBt(ComponentLink::StartAngularVelocity(component)));
    } else {
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(b.kinematic ? 0.0f : mass, inertia);
    }
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    ApplyBodySettings(b);
    b.rb->updateInertiaTensor();
    dynamics_->addRigidBody(b.rb.get(), static_cast<int>(group), static_cast<int>(mask));
    b.stillSteps = 0;
    if (b.kinematic)
        b.rb->forceActivationState(AwakeKinematicState(b));
    else if (!component.CanSleep())
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    else
        b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0);

    // The old shapes are out of the world with the body; nothing refers to them now.
    oldCompound.reset();
    oldShapes.clear();
    b.retired.clear();
    b.seenVersion = component.GetTransform().WorldVersion();
    b.stale = false;
    for (ColliderRecord* part : b.parts)
        part->seenVersion = part->collider->GetTransform().WorldVersion();
    MarkJointsOf(&b, nullptr);
    writeOrderDirty_ = true;
}

void PhysicsScene::ApplyBodySettings(BodyRecord& b) {
    const RigidBody& component = *b.component;
    btRigidBody& rb = *b.rb;
    int flags = (rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!b.motion) b.motion = std::make_unique<TargetMotionState>();
        b.motion->target = rb.getWorldTransform();
        rb.setMotionState(b.motion.get());
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setMotionState(nullptr);
        b.motion.reset();
        b.hasMoveTarget = false;
    }
    rb.setCollisionFlags(flags);
    rb.setDamping(DampingOf(component.Drag()), DampingOf(component.AngularDrag()));
    rb.setSleepingThresholds(component.SleepThreshold(), component.SleepAngularThreshold());
    rb.setLinearFactor(FactorsOf(component.Constraints(), kFreezePositionX));
    rb.setAngularFactor(FactorsOf(component.Constraints(), kFreezeRotationX));
    if (component.UsesGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(settings_.gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace engine::physics_detail
