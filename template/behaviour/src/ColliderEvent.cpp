/*
 * Relays collision notifications as events after a tag filter, and keeps a list of the accepted
 * contacts that have begun and not ended. Began adds an entry, Ended removes the one with the same
 * pairId, and Stayed leaves the list alone. The list is changed before the event is raised, so
 * handlers see it up to date.
 */
#include "template/behaviour/ColliderEvent.hpp"

#include "engine/core/SceneObject.hpp"
#include "template/behaviour/ContactTagFilter.hpp"

#include <algorithm>

void ColliderEvent::Describe(engine::TypeBuilder<ColliderEvent>& t) {
    t.Field("TagFilter", &ColliderEvent::TagFilter, "when not empty, only contacts with one of these tags count");
    t.Field("TagFilterExclude", &ColliderEvent::TagFilterExclude, "contacts with one of these tags are refused");
}

// The tag comes from the rigid body's object when there is one, otherwise from the collider's own
// object.
bool ColliderEvent::Accepts(const engine::Collision& collision) const {
    const engine::SceneObject& other =
        collision.rigidBody ? collision.rigidBody->Owner() : collision.collider->Owner();
    return Mirefold::AcceptsContactTag(TagFilter, TagFilterExclude, other.Tag());
}

void ColliderEvent::OnCollisionBegan(const engine::Collision& collision) {
    if (!Accepts(collision)) return;
    enteredObjects.push_back({collision.collider, collision.rigidBody, collision.thisCollider,
                              collision.relativeVelocity, collision.impulse, collision.pairId});
    OnColliderEnteredEvent.Raise(collision);
}

void ColliderEvent::OnCollisionStayed(const engine::Collision& collision) {
    if (Accepts(collision)) OnColliderStayEvent.Raise(collision);
}

void ColliderEvent::OnCollisionEnded(const engine::Collision& collision) {
    if (!Accepts(collision)) return;
    // At most one entry goes per ending; the exit event is raised even when no entry matches.
    const auto found = std::find_if(enteredObjects.begin(), enteredObjects.end(),
                                    [&collision](const ColliderContact& c) { return c.pairId == collision.pairId; });
    if (found != enteredObjects.end()) enteredObjects.erase(found);
    OnColliderExitedEvent.Raise(collision);
}
