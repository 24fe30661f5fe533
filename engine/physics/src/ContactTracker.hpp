#pragma once
// Turns Bullet's contact manifolds into begin/stay/end hooks per pair of colliders.
// Each step it lists the touching pairs, sorted by the colliders' enable order, and
// compares them with the previous step's list; pairs are named by record handles, so a
// collider disabled or destroyed in between ends its pairs without an exit.

#include <cstdint>
#include <vector>

#include "Records.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Collision.hpp"

namespace engine::physics_detail {

class PhysicsScene;

class ContactTracker {
public:
    /// Lists the pairs touching after the step just simulated.
    void Gather(btDispatcher& dispatcher);
    /// Sends the hooks; they may change the scene (records are looked up again each time).
    void Deliver(PhysicsScene& scene);
    int TouchingPairs() const { return static_cast<int>(previous_.size()); }

private:
    enum class Phase { End, Begin, Stay };
    struct Pair {
        uint64_t key;  // (lower serial << 32) | higher serial
        Handle a, b;   // a has the lower serial
        ColliderRecord* first;
        ColliderRecord* second;
        uint32_t contactBegin;
        uint32_t contactCount;
        bool trigger;
    };

    void Add(ColliderRecord& c0, ColliderRecord& c1, const btPersistentManifold& m, int begin,
             int end);
    void SortAndMerge();
    void DeliverPair(PhysicsScene& scene, const Pair& pair, Phase phase);
    void DeliverTo(PhysicsScene& scene, const Pair& pair, Phase phase, bool toSecond);
    void CollectReceivers(const ColliderRecord& self, bool trigger);
    static void Call(Component& c, Phase phase, bool trigger, Collider& other,
                     const Collision& collision);
    Collision MakeCollision(const Pair& pair, Phase phase, const ColliderRecord& self,
                            const ColliderRecord& other, bool flipped) const;

    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<ContactPoint> contacts_;  // normals point towards the pair's first collider
    std::vector<uint32_t> ended_, began_, stayed_;
    std::vector<ObjectId> receivers_;
};

}  // namespace engine::physics_detail
