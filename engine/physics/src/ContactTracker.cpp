#include "ContactTracker.hpp"

#include <algorithm>

#include "ComponentLink.hpp"
#include "PhysicsScene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine::physics_detail {
namespace {

CollisionOwner* OwnerOf(const btCollisionObject* object) {
    return static_cast<CollisionOwner*>(object->getUserPointer());
}

// The collider behind one side of a contact point: a collider's own object, or the
// part of a body's shape that Bullet names by its child index.
ColliderRecord* PartOf(CollisionOwner& owner, int childIndex) {
    if (owner.kind == CollisionOwner::Kind::Collider) return static_cast<ColliderRecord*>(&owner);
    const BodyRecord& body = *owner.body;
    if (!body.compound) return body.parts.empty() ? nullptr : body.parts.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(body.parts.size())) return nullptr;
    return body.parts[static_cast<size_t>(childIndex)];
}

bool IsDynamicPart(const ColliderRecord& c) {
    return c.inBody && c.body && c.body->dynamic;
}

bool LayersMeet(const ColliderRecord& a, const ColliderRecord& b) {
    return (a.layerBit & b.collideMask) && (b.layerBit & a.collideMask);
}

// The physics components are final and handle no contact hooks themselves: objects
// with nothing else (debris, walls) cost no hook calls at all.
btVector3 VelocityBefore(const ColliderRecord& c, const btVector3& point) {
    if (!c.inBody || !c.body) return {0, 0, 0};
    const BodyRecord& b = *c.body;
    return b.preVelocity + b.preAngularVelocity.cross(point - b.preCenter);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Collecting

void ContactTracker::Gather(btDispatcher& dispatcher) {
    current_.clear();
    contacts_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const int count = m.getNumContacts();
        if (count == 0) continue;
        CollisionOwner& o0 = *OwnerOf(m.getBody0());
        CollisionOwner& o1 = *OwnerOf(m.getBody1());
        // A manifold normally holds one pair of parts, so all its points name the same
        // children; points are taken in runs that do.
        int begin = 0;
        while (begin < count) {
            const btManifoldPoint& first = m.getContactPoint(begin);
            int end = begin + 1;
            while (end < count && m.getContactPoint(end).m_index0 == first.m_index0 &&
                   m.getContactPoint(end).m_index1 == first.m_index1)
                ++end;
            ColliderRecord* c0 = PartOf(o0, first.m_index0);
            ColliderRecord* c1 = PartOf(o1, first.m_index1);
            if (c0 && c1 && c0 != c1) Add(*c0, *c1, m, begin, end);
            begin = end;
        }
    }
    SortAndMerge();
}

void ContactTracker::Add(ColliderRecord& c0, ColliderRecord& c1, const btPersistentManifold& m,
                         int begin, int end) {
    const bool trigger = c0.trigger || c1.trigger;
    if (!trigger && !IsDynamicPart(c0) && !IsDynamicPart(c1)) return;
    if (!LayersMeet(c0, c1)) return;
    if (trigger) {
        // Bullet keeps points a little apart too; a trigger reports only true overlaps.
        bool overlapping = false;
        for (int k = begin; k < end && !overlapping; ++k)
            overlapping = m.getContactPoint(k).getDistance() <= 0;
        if (!overlapping) return;
    }
    const bool swapped = c1.serial < c0.serial;
    ColliderRecord& first = swapped ? c1 : c0;
    ColliderRecord& second = swapped ? c0 : c1;
    const uint64_t key = (static_cast<uint64_t>(first.serial) << 32) | second.serial;
    if (current_.empty() || current_.back().key != key) {
        current_.push_back({key, first.Self(), second.Self(), &first, &second,
                            static_cast<uint32_t>(contacts_.size()), 0, trigger});
    }
    if (trigger) return;
    // Bullet's normal points from body 1 towards body 0; ours towards the first collider.
    const btScalar towardsFirst = swapped ? -1.0f : 1.0f;
    for (int k = begin; k < end; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        const btVector3 middle = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
        contacts_.push_back({FromBt(middle), FromBt(p.m_normalWorldOnB * towardsFirst),
                             p.getDistance(), p.getAppliedImpulse()});
    }
    current_.back().contactCount += static_cast<uint32_t>(end - begin);
}

void ContactTracker::SortAndMerge() {
    std::sort(current_.begin(), current_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // One pair can come from several manifolds (a compound against a compound); their
    // points are copied together to the end.
    size_t out = 0;
    for (size_t i = 0; i < current_.size(); ++i) {
        if (out > 0 && current_[out - 1].key == current_[i].key) {
            Pair& merged = current_[out - 1];
            const auto copy = [this](uint32_t begin, uint32_t count) {
                for (uint32_t c = 0; c < count; ++c) contacts_.push_back(contacts_[begin + c]);
            };
            const auto begin = static_cast<uint32_t>(contacts_.size());
            copy(merged.contactBegin, merged.contactCount);
            copy(current_[i].contactBegin, current_[i].contactCount);
            merged.contactBegin = begin;
            merged.contactCount += current_[i].contactCount;
            continue;
        }
        current_[out++] = current_[i];
    }
    current_.resize(out);
}

// ---------------------------------------------------------------------------------------
// Delivering

void ContactTracker::Deliver(PhysicsScene& scene) {
    ended_.clear();
    began_.clear();
    stayed_.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            ended_.push_back(static_cast<uint32_t>(i++));
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            began_.push_back(static_cast<uint32_t>(j++));
        } else {
            if (previous_[i].trigger != current_[j].trigger) {
                ended_.push_back(static_cast<uint32_t>(i));
                began_.push_back(static_cast<uint32_t>(j));
            } else {
                stayed_.push_back(static_cast<uint32_t>(j));
            }
            ++i;
            ++j;
        }
    }
    for (uint32_t index : ended_) DeliverPair(scene, previous_[index], Phase::End);
    for (uint32_t index : began_) DeliverPair(scene, current_[index], Phase::Begin);
    for (uint32_t index : stayed_) DeliverPair(scene, current_[index], Phase::Stay);
    previous_.swap(current_);
}

void ContactTracker::DeliverPair(PhysicsScene& scene, const Pair& pair, Phase phase) {
    // Records are looked up by handle every time: a hook may have disabled, destroyed or
    // moved any collider, and a collider that is gone gets and causes no more hooks.
    if (!scene.Find(pair.a) || !scene.Find(pair.b)) return;
    DeliverTo(scene, pair, phase, false);
    if (!scene.Find(pair.a) || !scene.Find(pair.b)) return;
    DeliverTo(scene, pair, phase, true);
}

void ContactTracker::CollectReceivers(const ColliderRecord& self, bool trigger) {
    receivers_.clear();
    const SceneObject& object = *self.owner;
    // Most components of a touching object (colliders, bodies, renderers, scripts) override
    // no hook of this kind: their descriptions say so, and they are never asked.
    const uint32_t hears = trigger ? kHookTrigger : kHookCollision;
    const auto collect = [this, hears](const SceneObject& o) {
        if (!(o.ComponentHooks() & hears) || !o.IsActiveInHierarchy()) return;
        for (const auto& c : o.Components())
            if (c->Type().hooks & hears) receivers_.push_back(c->Id());
    };
    collect(object);
    if (self.body && self.body->owner != &object) collect(*self.body->owner);
}

void ContactTracker::DeliverTo(PhysicsScene& scene, const Pair& pair, Phase phase, bool toSecond) {
    const Handle selfHandle = toSecond ? pair.b : pair.a;
    const Handle otherHandle = toSecond ? pair.a : pair.b;
    const ColliderRecord& self = *scene.Find(selfHandle);
    const ColliderRecord& other = *scene.Find(otherHandle);
    CollectReceivers(self, pair.trigger);
    if (receivers_.empty()) return;
    Collider& otherCollider = *other.collider;
    Collision collision;
    if (!pair.trigger) collision = MakeCollision(pair, phase, self, other, toSecond);
    // Hooks never re-enter delivery, so the list stays as collected.
    for (ObjectId id : receivers_) {
        if (!scene.Find(selfHandle) || !scene.Find(otherHandle)) return;
        if (auto* c = static_cast<Component*>(Object::Find(id)))
            Call(*c, phase, pair.trigger, otherCollider, collision);
    }
}

void ContactTracker::Call(Component& c, Phase phase, bool trigger, Collider& other,
                          const Collision& collision) {
    if (trigger) {
        if (phase == Phase::End) ComponentHooks::TriggerExited(c, other);
        if (phase == Phase::Begin) ComponentHooks::TriggerEntered(c, other);
        if (phase == Phase::Stay) ComponentHooks::TriggerStayed(c, other);
        return;
    }
    if (phase == Phase::End) ComponentHooks::CollisionEnded(c, collision);
    if (phase == Phase::Begin) ComponentHooks::CollisionBegan(c, collision);
    if (phase == Phase::Stay) ComponentHooks::CollisionStayed(c, collision);
}

Collision ContactTracker::MakeCollision(const Pair& pair, Phase phase, const ColliderRecord& self,
                                        const ColliderRecord& other, bool flipped) const {
    Collision k;
    k.collider = other.collider;
    k.rigidBody = other.body && other.inBody ? other.body->component : nullptr;
    k.thisCollider = self.collider;
    // Serials are never reused, and a collider keeps its own while it stays enabled.
    k.pairId = pair.key;
    btVector3 at = self.inBody && self.body ? self.body->preCenter : btVector3(0, 0, 0);
    if (phase != Phase::End && pair.contactCount > 0) {
        const ContactPoint* points = contacts_.data() + pair.contactBegin;
        ContactAccess::SetContacts(k, points, static_cast<int>(pair.contactCount), flipped);
        btVector3 sum(0, 0, 0);
        btVector3 impulse(0, 0, 0);
        for (uint32_t i = 0; i < pair.contactCount; ++i) {
            sum += ToBt(points[i].point);
            impulse += ToBt(points[i].normal) * points[i].impulse;
        }
        at = sum / static_cast<btScalar>(pair.contactCount);
        k.impulse = FromBt(flipped ? -impulse : impulse);
    }
    k.relativeVelocity = FromBt(VelocityBefore(other, at) - VelocityBefore(self, at));
    return k;
}

}  // namespace engine::physics_detail
