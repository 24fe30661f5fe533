#pragma once
// The Bullet side of a PhysicsWorld: the dynamics world, the records that mirror the
// components, and the work of a step. Component changes only mark records dirty;
// Prepare() rebuilds what they touched just before a step or a query.

#include <memory>
#include <vector>

#include "ContactTracker.hpp"
#include "Records.hpp"
#include "WorldShape.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine::physics_detail {

/// Records in slots with generations, iterated in slot order.
template <typename T>
class SlotTable {
public:
    T& Add() {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[slot];
        s.record = std::make_unique<T>();
        s.record->slot = slot;
        s.record->generation = s.generation;
        ++count_;
        return *s.record;
    }
    void Remove(T& record) {
        Slot& s = slots_[record.slot];
        ++s.generation;
        free_.push_back(record.slot);
        --count_;
        s.record.reset();
    }
    T* Find(Handle h) const {
        if (h.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.slot];
        return s.generation == h.generation ? s.record.get() : nullptr;
    }
    template <typename F>
    void ForEach(F f) const {
        for (const Slot& s : slots_)
            if (s.record) f(*s.record);
    }
    int Count() const { return count_; }

private:
    struct Slot {
        std::unique_ptr<T> record;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    int count_ = 0;
};

class PhysicsScene {
public:
    explicit PhysicsScene(PhysicsSettings settings);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    const PhysicsSettings& Settings() const { return settings_; }
    void SetGravity(Vector3 gravity);
    void SetLayersCollide(int a, int b, bool collide);

    ColliderRecord& Add(Collider& collider);
    void Remove(ColliderRecord& record);
    void MarkDirty(ColliderRecord& record);
    BodyRecord& Add(RigidBody& body);
    void Remove(BodyRecord& record);
    void MarkDirty(BodyRecord& record);
    JointRecord& Add(Joint& joint);
    void Remove(JointRecord& record);
    void MarkDirty(JointRecord& record);

    /// Rebuilds what changed since the last call.
    void Prepare();
    /// Pushes transforms moved by code into the simulation.
    void SyncTransforms();
    void Step(float seconds);

    void Cast(const Ray& ray, float radius, const CastOptions& options, bool all,
              std::vector<CastHit>& out);
    std::vector<Collider*> Overlap(Vector3 center, float radius, const CastOptions& options);

    ColliderRecord* Find(Handle h) const { return colliders_.Find(h); }
    PhysicsStats Stats() const;
    /// The body record of the RigidBody on this object, if it takes part.
    static BodyRecord* OwnBody(const SceneObject& object);

private:
    // Placement of colliders and building of bodies (BodyBuilder.cpp).
    BodyRecord* ResolveBody(const Collider& collider) const;
    /// Whether the collider may now move with another body than the one it was placed
    /// with. Bodies that come or go mark the colliders they affect for placing; what is
    /// left is a collider or an ancestor put under another parent.
    bool BodyMayHaveChanged(ColliderRecord& c) const;
    static void RecordChain(ColliderRecord& c);
    void Place(ColliderRecord& c);
    void Unplace(ColliderRecord& c);
    void BuildOwnObject(ColliderRecord& c);
    void RebuildBody(BodyRecord& b);
    void ApplyBodySettings(BodyRecord& b);
    btTransform PartPose(const ColliderRecord& c, const WorldShape& shape,
                         const btTransform& bodyPose) const;
    // Joints (JointBuilder.cpp).
    void RebuildJoint(JointRecord& j);
    void RemoveConstraint(JointRecord& j);
    void MarkJointsOf(const BodyRecord* record, const RigidBody* component);

    // The step (PhysicsScene.cpp).
    // Whether a moved object's broadphase bounds are pushed at once, or left to the step
    // about to run, which bounds every awake object itself.
    enum class AabbPush { Now, LeaveToStep };
    void SyncTransforms(AabbPush push);
    void SyncBody(BodyRecord& b, AabbPush push);
    void SyncCollider(ColliderRecord& c, AabbPush push);
    void RestOrWake(BodyRecord& b, bool moving, bool stepFollows);
    static int AwakeKinematicState(const BodyRecord& b);
    void KeepAwakeThisStep(btCollisionObject& object);
    void RestMovedStatics();
    void WakeBodiesAround(btCollisionObject& object);
    void RecordPreStepState();
    void WriteBack();
    void TakeOutFallen();
    void SortWriteOrder();
    void MarkAllDirty();
    void PrepareForQuery();
    void NoteMovesForQuery();
    void NoteMove(ColliderRecord& c);
    void MarkStale(CollisionOwner& owner, Handle handle, const Bounds& now);
    void ClearStale();
    /// Calls f for every stale record still there whose bounds pass `near`.
    template <typename Near, typename F>
    void ForEachStale(Near near, F f) const;
    void RefreshLayerMasks(ColliderRecord& c) const;

    PhysicsSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;  // outlives the world that calls it
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    SlotTable<ColliderRecord> colliders_;
    SlotTable<BodyRecord> bodies_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<Handle> dirtyColliders_;
    std::vector<Handle> dirtyBodies_;
    bool jointsDirty_ = false;
    bool dirty_ = false;
    uint32_t nextSerial_ = 1;

    std::vector<btCollisionObject*> awakeStatics_;
    std::vector<BodyRecord*> writeOrder_;
    std::vector<Handle> fallen_;  // dynamic bodies found below the kill height this step
    bool writeOrderDirty_ = true;
    ContactTracker contacts_;
    std::vector<const btCollisionObject*> candidates_;
    // Colliders and bodies that queries found moved since the last step. Pushing a move
    // into Bullet costs far more than a cast, so queries leave that to the step and test
    // these few where they are now.
    // The bounds sit in the list so that a query skips most of it without touching the
    // records.
    struct StaleEntry {
        bool body;
        Handle handle;
        Bounds bounds;  // where it is now
    };
    std::vector<StaleEntry> stale_;
    // The world and its list of moved transforms that queries read.
    World* world_ = nullptr;
    int moveChannel_ = -1;
};

template <typename Near, typename F>
void PhysicsScene::ForEachStale(Near near, F f) const {
    for (size_t i = 0; i < stale_.size(); ++i) {
        const StaleEntry& e = stale_[i];
        if (!near(e.bounds)) continue;
        const CollisionOwner* owner = e.body ? static_cast<const CollisionOwner*>(bodies_.Find(e.handle))
                                             : colliders_.Find(e.handle);
        // A record rebuilt since (and so no longer stale) may have been noted again later.
        if (owner && owner->stale && owner->staleIndex == i) f(*owner);
    }
}

}  // namespace engine::physics_detail
