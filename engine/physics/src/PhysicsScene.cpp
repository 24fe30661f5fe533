#include "PhysicsScene.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "ComponentLink.hpp"
#include "ShapeFactory.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine::physics_detail {
namespace {

constexpr int kContactPoolSize = 512;  // manifolds, and pair algorithms, made at start

const CollisionOwner& OwnerOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return *static_cast<const CollisionOwner*>(object->getUserPointer());
}

// Which pairs Bullet may look at, once the layer bits in the proxies agree: colliders of
// one body never meet; a trigger meets anything; solid pairs need a dynamic body.
bool PairWanted(const CollisionOwner& a, const CollisionOwner& b) {
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // Bodies joined with collisions off name each other here.
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return false;
        return PairWanted(OwnerOf(p0), OwnerOf(p1));
    }
};

// The parts of a body may sit on different layers; Bullet filters whole objects, so
// pairs of parts are filtered here. Bullet offers only this process-wide hook; it
// reads nothing but the two shapes' own tags, so several worlds can share it.
bool PartsMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderRecord* a = ShapeOwner(*s0);
    const ColliderRecord* b = ShapeOwner(*s1);
    if (!a || !b) return true;
    return (a->layerBit & b->collideMask) && (b->layerBit & a->collideMask);
}

// A collider without a material rubs like Bullet's own default, multiplied.
struct Surface {
    float friction = 0.5f;
    float restitution = 0.0f;
    PhysicsCombine frictionCombine = PhysicsCombine::Multiply;
    PhysicsCombine restitutionCombine = PhysicsCombine::Multiply;
};

Surface SurfaceOf(const ColliderRecord& c) {
    const PhysicsMaterial* m = c.collider->Material();
    if (!m) return {};
    return {m->friction, m->restitution, m->frictionCombine, m->restitutionCombine};
}

// Friction and restitution of each contact point, from the two parts' own materials
// (Bullet would take one value per body). Called for every point found in every step,
// so edits to a material take effect at once; like the filter above it reads nothing but
// the shapes' own tags.
bool CombineSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                     const btCollisionObjectWrapper* w1, int, int) {
    const ColliderRecord* a = ShapeOwner(*w0->getCollisionShape());
    const ColliderRecord* b = ShapeOwner(*w1->getCollisionShape());
    if (!a || !b) return false;
    const Surface sa = SurfaceOf(*a);
    const Surface sb = SurfaceOf(*b);
    point.m_combinedFriction =
        CombinePhysicsValues(sa.friction, sa.frictionCombine, sb.friction, sb.frictionCombine);
    point.m_combinedRestitution = CombinePhysicsValues(sa.restitution, sa.restitutionCombine,
                                                       sb.restitution, sb.restitutionCombine);
    return false;
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

bool SameScale(Vector3 a, Vector3 b) {
    return Vector3::ExactlyEqual(a, b);
}

}  // namespace

PhysicsScene::PhysicsScene(PhysicsSettings settings) : settings_(std::move(settings)) {
    if (settings_.castIgnoredLayer < -1 || settings_.castIgnoredLayer >= kLayerCount) {
        Log::Errorf("physics",
                    "the layer casts skip, {}, is not a layer (0-31, or -1 for none); using none",
                    settings_.castIgnoredLayer);
        settings_.castIgnoredLayer = -1;
    }
    if (!(settings_.timeBeforeSleep >= 0 && std::isfinite(settings_.timeBeforeSleep))) {
        Log::Errorf("physics", "time before sleep {} s is not a duration; using 2 s",
                    settings_.timeBeforeSleep);
        settings_.timeBeforeSleep = 2.0f;
    }
    if (settings_.solverIterations < 1) {
        Log::Errorf("physics", "{} solver iterations cannot solve anything; using 10",
                    settings_.solverIterations);
        settings_.solverIterations = 10;
    }
    // Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, and
    // are written through when made: megabytes of fresh pages before the first step. A
    // scene here keeps a few hundred pairs; past the pools Bullet takes heap memory.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), configuration_.get());
    dynamics_->setGravity(ToBt(settings_.gravity));
    // Static colliders only move when code moves them, and then we update them ourselves.
    dynamics_->setForceUpdateAllAabbs(false);
    dynamics_->getSolverInfo().m_numIterations = settings_.solverIterations;
    pairFilter_ = std::make_unique<PairFilter>();
    dynamics_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    gCompoundChildShapePairCallback = &PartsMayTouch;
    gCompoundCompoundChildShapePairCallback = &PartsMayTouch;
    gContactAddedCallback = &CombineSurfaces;
}

// The world destroys its objects before its modules, so normally nothing is left here;
// whatever is, is let go of by its component first.
PhysicsScene::~PhysicsScene() {
    for (auto& j : joints_) {
        RemoveConstraint(*j);
        ComponentLink::Forget(*j->joint);
    }
    joints_.clear();
    colliders_.ForEach([this](ColliderRecord& c) {
        if (c.object) dynamics_->removeCollisionObject(c.object.get());
        ComponentLink::Forget(*c.collider);
    });
    bodies_.ForEach([this](BodyRecord& b) {
        if (b.rb) dynamics_->removeRigidBody(b.rb.get());
        ComponentLink::Forget(*b.component);
    });
}

// ---------------------------------------------------------------------------------------
// Settings

void PhysicsScene::SetGravity(Vector3 gravity) {
    settings_.gravity = gravity;
    dynamics_->setGravity(ToBt(gravity));
    // Bullet skips sleeping bodies here; they would wake up with the old gravity.
    bodies_.ForEach([&](BodyRecord& b) {
        if (!b.rb || !b.dynamic || !b.component->UsesGravity()) return;
        b.rb->setGravity(ToBt(gravity));
        b.rb->activate(true);
    });
}

void PhysicsScene::SetLayersCollide(int a, int b, bool collide) {
    settings_.SetLayersCollide(a, b, collide);
    MarkAllDirty();
}

void PhysicsScene::RefreshLayerMasks(ColliderRecord& c) const {
    c.layer = c.collider->Owner().Layer();
    c.layerBit = LayerBit(c.layer);
    c.collideMask = 0;
    for (int other = 0; other < kLayerCount; ++other)
        if (settings_.LayersCollide(c.layer, other)) c.collideMask |= LayerBit(other);
}

// ---------------------------------------------------------------------------------------
// Registration

ColliderRecord& PhysicsScene::Add(Collider& collider) {
    if (!world_) {
        world_ = &collider.GetWorld();
        moveChannel_ = world_->OpenMoveChannel();  // -1 when all are taken: queries scan
    }
    if (moveChannel_ >= 0) collider.GetTransform().Watch(moveChannel_);
    ColliderRecord& c = colliders_.Add();
    c.collider = &collider;
    c.owner = &collider.Owner();
    c.serial = nextSerial_++;
    MarkDirty(c);
    return c;
}

void PhysicsScene::Remove(ColliderRecord& c) {
    Unplace(c);
    colliders_.Remove(c);
}

void PhysicsScene::MarkDirty(ColliderRecord& c) {
    dirty_ = true;
    if (c.dirty) return;
    c.dirty = true;
    dirtyColliders_.push_back(c.Self());
}

BodyRecord& PhysicsScene::Add(RigidBody& body) {
    BodyRecord& b = bodies_.Add();
    b.component = &body;
    b.owner = &body.Owner();
    b.serial = nextSerial_++;
    MarkDirty(b);
    // Colliders below that had no body (or an outer one) now belong to this one.
    for (Collider* c : body.Owner().GetComponentsInChildren<Collider>())
        if (ColliderRecord* record = ComponentLink::Record(*c)) MarkDirty(*record);
    MarkJointsOf(nullptr, &body);
    writeOrderDirty_ = true;
    return b;
}

void PhysicsScene::Remove(BodyRecord& b) {
    if (b.rb) {
        ComponentLink::KeepMotion(*b.component, FromBt(b.rb->getLinearVelocity()),
                                  FromBt(b.rb->getAngularVelocity()));
    }
    MarkJointsOf(&b, b.component);
    // Its colliders go back to being static, or join a body further up.
    for (auto* list : {&b.parts, &b.riders}) {
        for (ColliderRecord* c : *list) {
            c->inBody = false;
            c->body = nullptr;
            MarkDirty(*c);
        }
    }
    if (b.rb) dynamics_->removeRigidBody(b.rb.get());
    writeOrderDirty_ = true;
    writeOrder_.clear();
    bodies_.Remove(b);
}

void PhysicsScene::MarkDirty(BodyRecord& b) {
    dirty_ = true;
    writeOrderDirty_ = true;
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies_.push_back(b.Self());
}

JointRecord& PhysicsScene::Add(Joint& joint) {
    auto record = std::make_unique<JointRecord>();
    record->joint = &joint;
    JointRecord& j = *record;
    joints_.push_back(std::move(record));
    MarkDirty(j);
    return j;
}

void PhysicsScene::Remove(JointRecord& j) {
    RemoveConstraint(j);
    std::erase_if(joints_, [&j](const auto& p) { return p.get() == &j; });
}

void PhysicsScene::MarkDirty(JointRecord& j) {
    j.dirty = true;
    jointsDirty_ = true;
    dirty_ = true;
}

void PhysicsScene::MarkAllDirty() {
    colliders_.ForEach([this](ColliderRecord& c) { MarkDirty(c); });
    bodies_.ForEach([this](BodyRecord& b) { MarkDirty(b); });
}

// ---------------------------------------------------------------------------------------
// Rebuilding

void PhysicsScene::Prepare() {
    // Placing colliders dirties bodies, and rebuilding bodies dirties joints: one round
    // settles everything unless a rebuild itself finds more (a bounded few).
    for (int round = 0; dirty_ && round < 8; ++round) {
        dirty_ = false;
        std::vector<Handle> colliders;
        colliders.swap(dirtyColliders_);
        for (Handle h : colliders) {
            if (ColliderRecord* c = colliders_.Find(h)) {
                c->dirty = false;
                Place(*c);
            }
        }
        std::vector<Handle> bodies;
        bodies.swap(dirtyBodies_);
        for (Handle h : bodies) {
            if (BodyRecord* b = bodies_.Find(h)) {
                b->dirty = false;
                RebuildBody(*b);
            }
        }
        if (jointsDirty_) {
            jointsDirty_ = false;
            for (auto& j : joints_) {
                if (!j->dirty) continue;
                j->dirty = false;
                RebuildJoint(*j);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Transforms moved by code

void PhysicsScene::SyncTransforms() { SyncTransforms(AabbPush::Now); }

void PhysicsScene::SyncTransforms(AabbPush push) {
    Prepare();
    bodies_.ForEach([this, push](BodyRecord& b) { SyncBody(b, push); });
    colliders_.ForEach([this, push](ColliderRecord& c) { SyncCollider(c, push); });
    Prepare();
    ClearStale();
}

// What SyncBody and SyncCollider would push, only noted: the broadphase is left as it
// is and queries test these records where they are now. A body moved by code moves its
// parts' transforms too, so the parts are what is looked at. Changes that need a
// rebuild (scale, body, layer) are rebuilt as usual.
// The world lists the transforms of colliders that moved (each collider's object is
// watched), so a query looks at those instead of at every collider.
void PhysicsScene::NoteMovesForQuery() {
    if (moveChannel_ < 0) {
        colliders_.ForEach([this](ColliderRecord& c) { NoteMove(c); });
    } else {
        for (Transform* t : world_->MovedTransforms(moveChannel_)) {
            if (!t) continue;  // its object was destroyed
            for (const auto& component : t->Owner().Components())
                if (component->Type().IsA(Collider::StaticType()))
                    if (ColliderRecord* c = ComponentLink::Record(static_cast<Collider&>(*component)))
                        NoteMove(*c);
        }
        world_->ClearMovedTransforms(moveChannel_);
    }
    Prepare();
}

void PhysicsScene::NoteMove(ColliderRecord& c) {
    const SceneObject& object = *c.owner;
    if (object.Layer() != c.layer) {
        MarkDirty(c);
        return;
    }
    const Transform& t = object.GetTransform();
    const uint64_t version = t.WorldVersion();
    if (version == c.seenVersion || version == c.notedVersion) return;
    if (!SameScale(t.LossyScale(), c.scale) || BodyMayHaveChanged(c)) {
        MarkDirty(c);
        return;
    }
    c.notedVersion = version;
    if (c.object) {
        MarkStale(c, c.Self(), ShapeBounds(MakeWorldShape(c.collider->LocalShape(), t)));
    } else if (c.inBody && c.body) {
        Bounds all = ShapeBounds(MakeWorldShape(c.collider->LocalShape(), t));
        for (const ColliderRecord* part : c.body->parts)
            all.Encapsulate(ShapeBounds(
                MakeWorldShape(part->collider->LocalShape(), part->collider->GetTransform())));
        MarkStale(*c.body, c.body->Self(), all);
    }
}

void PhysicsScene::MarkStale(CollisionOwner& owner, Handle handle, const Bounds& now) {
    if (owner.stale) {
        stale_[owner.staleIndex].bounds = now;
        return;
    }
    owner.stale = true;
    owner.staleIndex = static_cast<uint32_t>(stale_.size());
    stale_.push_back({owner.kind == CollisionOwner::Kind::Body, handle, now});
}

void PhysicsScene::ClearStale() {
    for (const StaleEntry& e : stale_) {
        CollisionOwner* owner = e.body ? static_cast<CollisionOwner*>(bodies_.Find(e.handle))
                                       : colliders_.Find(e.handle);
        if (owner) owner->stale = false;
    }
    stale_.clear();
}

void PhysicsScene::SyncBody(BodyRecord& b, AabbPush push) {
    if (!b.rb) return;
    const Transform& t = b.owner->GetTransform();
    const uint64_t version = t.WorldVersion();
    const bool moved = version != b.seenVersion;
    if (moved) {
        b.seenVersion = version;
        // A new parent may change the order poses are written in.
        if (Depth(t) != b.depth) writeOrderDirty_ = true;
        const btTransform pose = ObjectPose(t) * b.principal;
        b.rb->setWorldTransform(pose);
        if (b.kinematic) {
            b.motion->target = pose;
        } else {
            // A teleport: the body keeps its velocity.
            b.rb->setInterpolationWorldTransform(pose);
            b.rb->updateInertiaTensor();
            b.rb->activate(true);
        }
        // A kinematic body never sleeps, so a step about to run bounds it anyway.
        if (!b.kinematic || push == AabbPush::Now) dynamics_->updateSingleAabb(b.rb.get());
    }
    if (b.kinematic && b.hasMoveTarget)
        b.motion->target = Pose(b.movePosition, b.moveRotation) * b.principal;
    if (b.kinematic) RestOrWake(b, moved || b.hasMoveTarget, push == AabbPush::LeaveToStep);
}

void PhysicsScene::SyncCollider(ColliderRecord& c, AabbPush push) {
    const SceneObject& object = *c.owner;
    if (object.Layer() != c.layer) {
        MarkDirty(c);
        return;
    }
    const Transform& t = object.GetTransform();
    const uint64_t version = t.WorldVersion();
    if (version == c.seenVersion) return;
    c.seenVersion = version;
    // A new scale needs a new shape, and a new parent may mean a new body.
    if (!SameScale(t.LossyScale(), c.scale) || BodyMayHaveChanged(c)) {
        MarkDirty(c);
        return;
    }
    const WorldShape shape = MakeWorldShape(c.collider->LocalShape(), t);
    if (c.object) {
        if (!c.trigger) WakeBodiesAround(*c.object);  // where it was
        c.object->setWorldTransform(Pose(shape.center, shape.rotation));
        // Awake for the step (below), the step bounds it itself.
        if (push == AabbPush::Now) dynamics_->updateSingleAabb(c.object.get());
        KeepAwakeThisStep(*c.object);
        if (!c.trigger) WakeBodiesAround(*c.object);  // where it is
        return;
    }
    if (c.inBody && c.body) {
        // A part moved relative to its body: the body's shape is rebuilt.
        const btTransform local = PartPose(c, shape, ObjectPose(c.body->owner->GetTransform()));
        const btTransform& old = c.localPose;
        if ((local.getOrigin() - old.getOrigin()).length2() > 1e-10f ||
            (local.getRotation() - old.getRotation()).length2() > 1e-10f)
            MarkDirty(c);
    }
}

// A kinematic body that code left in place for a whole step has the velocity it keeps
// (what Bullet works out from two equal poses), and its bounds stand: Bullet may skip
// it until code moves it again. It wakes before the step that moves it, so that step
// works out its new velocity.
// A sync outside a step only wakes: the move it pushes is seen by no later sync.
// Awake, a kinematic body gets its velocity worked out from its moves every step. One
// without colliders touches nothing and its bounds are a fixed point (PartlessShape):
// Bullet's "no simulation" state still works out the velocity (joints read it) but
// skips bounding it.
int PhysicsScene::AwakeKinematicState(const BodyRecord& b) {
    return b.parts.empty() ? DISABLE_SIMULATION : DISABLE_DEACTIVATION;
}

void PhysicsScene::RestOrWake(BodyRecord& b, bool moving, bool stepFollows) {
    const int state = b.rb->getActivationState();
    // Code that sets its velocity or wakes it also gets a step in which Bullet works the
    // velocity out again, as before.
    const int awake = AwakeKinematicState(b);
    if (moving || (state != ISLAND_SLEEPING && state != awake)) {
        b.stillSteps = 0;
        b.rb->forceActivationState(awake);
        return;
    }
    if (stepFollows && state == awake && ++b.stillSteps >= 2)
        b.rb->forceActivationState(ISLAND_SLEEPING);
}

// Static objects rest (sleep) between the steps in which code moves them: Bullet then
// skips the pairs of two resting objects and keeps their last contacts, so a static
// trigger overlapping a static collider keeps reporting Stayed at no cost.
void PhysicsScene::KeepAwakeThisStep(btCollisionObject& object) {
    if (object.getActivationState() == ACTIVE_TAG) return;
    object.forceActivationState(ACTIVE_TAG);
    awakeStatics_.push_back(&object);
}

void PhysicsScene::RestMovedStatics() {
    for (btCollisionObject* object : awakeStatics_) object->forceActivationState(ISLAND_SLEEPING);
    awakeStatics_.clear();
}

// Bodies asleep on a static collider that moves or goes away must notice.
void PhysicsScene::WakeBodiesAround(btCollisionObject& object) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            btRigidBody* rb = btRigidBody::upcast(other);
            if (!rb || rb->isStaticOrKinematicObject()) return true;
            // A body without colliders only seems to be here (see PartlessShape), and
            // nothing could have rested on it.
            if (dynamic_cast<const PartlessShape*>(other->getCollisionShape())) return true;
            rb->activate(true);
            return true;
        }
    } waker;
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    broadphase_->aabbTest(min - slack, max + slack, waker);
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsScene::Step(float seconds) {
    SyncTransforms(AabbPush::LeaveToStep);
    RecordPreStepState();
    // One step of exactly the given length: no substeps, no interpolation, nothing
    // carried over between calls, so the same inputs give the same poses.
    // Bullet keeps the time before sleep in a global that only its step reads: each world
    // sets its own before stepping (steps never run on two threads at once).
    gDeactivationTime = settings_.timeBeforeSleep;
    dynamics_->stepSimulation(seconds, 0, seconds);
    RestMovedStatics();
    WriteBack();
    // Triggers riding on bodies follow them now, so queries until the next step agree.
    SyncTransforms();
    // Everything moved so far is pushed; what hooks move from here on is listed afresh.
    if (moveChannel_ >= 0) world_->ClearMovedTransforms(moveChannel_);
    contacts_.Gather(*dispatcher_);
    contacts_.Deliver(*this);
    TakeOutFallen();
}

void PhysicsScene::RecordPreStepState() {
    bodies_.ForEach([](BodyRecord& b) {
        if (!b.rb) return;
        b.preVelocity = b.rb->getLinearVelocity();
        b.preAngularVelocity = b.rb->getAngularVelocity();
        b.preCenter = b.rb->getCenterOfMassPosition();
    });
}

void PhysicsScene::SortWriteOrder() {
    writeOrder_.clear();
    bodies_.ForEach([this](BodyRecord& b) {
        if (!b.rb) return;
        b.depth = Depth(b.component->GetTransform());
        writeOrder_.push_back(&b);
    });
    // Parents first: writing a parent moves its children, whose own poses come after.
    std::sort(writeOrder_.begin(), writeOrder_.end(), [](const BodyRecord* x, const BodyRecord* y) {
        return x->depth != y->depth ? x->depth < y->depth : x->serial < y->serial;
    });
    writeOrderDirty_ = false;
}

void PhysicsScene::WriteBack() {
    if (writeOrderDirty_) SortWriteOrder();
    for (BodyRecord* b : writeOrder_) {
        Transform& t = b->owner->GetTransform();
        bool written = false;
        if (b->kinematic) {
            if (b->hasMoveTarget) {
                t.SetPositionAndRotation(b->movePosition, b->moveRotation);
                b->hasMoveTarget = false;
                written = true;
            }
        } else if (b->rb->isActive() || t.WorldVersion() != b->seenVersion) {
            // The second case: a body asleep under a parent body that just moved it.
            const btTransform pose = b->rb->getWorldTransform() * b->principal.inverse();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            written = true;
            if (b->rb->getCenterOfMassPosition().y() < settings_.killHeight)
                fallen_.push_back(b->Self());
        }
        if (!written) continue;
        b->seenVersion = t.WorldVersion();
        for (ColliderRecord* part : b->parts)
            part->seenVersion = part->owner->GetTransform().WorldVersion();
    }
}

// Bodies that fell off the world would fall for ever, each still integrated, bounded and
// mirrored every step. Taken out after the contacts of the step are delivered, so hooks
// never see a half-removed body; a record gone since (a parent deactivated first) is
// skipped.
void PhysicsScene::TakeOutFallen() {
    for (const Handle h : fallen_)
        if (BodyRecord* b = bodies_.Find(h)) b->owner->SetActive(false);
    fallen_.clear();
}

// ---------------------------------------------------------------------------------------

PhysicsStats PhysicsScene::Stats() const {
    PhysicsStats stats;
    bodies_.ForEach([&stats](const BodyRecord& b) { stats.bodies += b.rb ? 1 : 0; });
    stats.colliders = colliders_.Count();
    stats.touchingPairs = contacts_.TouchingPairs();
    for (const auto& j : joints_) stats.joints += j->constraint ? 1 : 0;
    return stats;
}

BodyRecord* PhysicsScene::OwnBody(const SceneObject& object) {
    // RigidBody is final, so its description names it exactly: cheaper than a cast in a
    // walk every moved collider makes up its parents, step after step.
    const TypeDescription& bodyType = RigidBody::StaticType();
    for (const auto& component : object.Components())
        if (&component->Type() == &bodyType)
            if (BodyRecord* record =
                    ComponentLink::Record(static_cast<const RigidBody&>(*component)))
                return record;
    return nullptr;
}

BodyRecord* PhysicsScene::ResolveBody(const Collider& collider) const {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent())
        if (BodyRecord* b = OwnBody(t->Owner())) return b;
    return nullptr;
}

void PhysicsScene::RecordChain(ColliderRecord& c) {
    c.chain.clear();
    for (const Transform* t = &c.collider->GetTransform(); t; t = t->Parent()) {
        c.chain.push_back(t->Owner().Id());
        if (c.body && &t->Owner() == c.body->owner) return;
    }
}

// Walking the parents is cheap; asking each parent's components for a body is not, and
// a moved collider is asked this every step. Object ids, unlike transform addresses,
// are never those of another object later.
bool PhysicsScene::BodyMayHaveChanged(ColliderRecord& c) const {
    const Transform* t = &c.collider->GetTransform();
    bool same = true;
    for (ObjectId link : c.chain) {
        if (!t || t->Owner().Id() != link) {
            same = false;
            break;
        }
        t = t->Parent();
    }
    if (same && (c.body || !t)) return false;
    if (ResolveBody(*c.collider) != c.body) return true;
    RecordChain(c);  // another parent, the same body
    return false;
}

void PhysicsScene::PrepareForQuery() {
    if (settings_.autoSyncTransforms)
        NoteMovesForQuery();
    else
        Prepare();
}

}  // namespace engine::physics_detail
