#pragma once
/// ColliderEvent: relays the collision contacts of its object as public events,
/// filtered by the other party's tag (its body's object when it has a body, else its
/// collider's), and lists the accepted contacts that began and have not ended. The list
/// is updated before the event is raised.
///
/// The engine's Collision lives only for the hook call, so the list keeps a
/// ColliderContact copy with Refs; a contact is known by its pairId, which Began and
/// Ended share, so an accepted end takes its entry out. A contact whose collider is
/// disabled or destroyed sends no end and stays listed (its Refs then read empty).

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/RigidBody.hpp"

#include <cstdint>
#include <string>
#include <vector>

/// What ColliderEvent keeps of a begun contact, as seen at its start (m/s, N·s).
struct ColliderContact {
    engine::Ref<engine::Collider> collider;      ///< the other collider
    engine::Ref<engine::RigidBody> rigidBody;    ///< its body; empty when static
    engine::Ref<engine::Collider> thisCollider;  ///< the receiver's own collider
    engine::Vector3 relativeVelocity;
    engine::Vector3 impulse;
    uint64_t pairId = 0;
};

class ColliderEvent : public engine::Component {
    WHIRL_TYPE(ColliderEvent, engine::Component)

public:
    static void Describe(engine::TypeBuilder<ColliderEvent>& t);

    engine::Event<const engine::Collision&> OnColliderEnteredEvent;
    engine::Event<const engine::Collision&> OnColliderExitedEvent;
    engine::Event<const engine::Collision&> OnColliderStayEvent;

    /// As for TriggerEvent.
    std::vector<std::string> TagFilter;
    std::vector<std::string> TagFilterExclude;

    /// The live list itself; callers only read it.
    const std::vector<ColliderContact>& GetEnteredObjects() const { return enteredObjects; }

protected:
    void OnCollisionBegan(const engine::Collision& collision) override;
    void OnCollisionStayed(const engine::Collision& collision) override;
    void OnCollisionEnded(const engine::Collision& collision) override;

private:
    bool Accepts(const engine::Collision& collision) const;

    std::vector<ColliderContact> enteredObjects;
};
