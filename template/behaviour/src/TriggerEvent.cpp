/*
 * Passes on the trigger contacts of colliders whose tag the two filters accept, adding them to
 * enteredObjects on entry and taking them out on exit. Refused colliders neither reach the list
 * nor raise an event.
 */
#include "template/behaviour/TriggerEvent.hpp"

#include "engine/core/SceneObject.hpp"
#include "template/behaviour/ContactTagFilter.hpp"

#include <algorithm>

void TriggerEvent::Describe(engine::TypeBuilder<TriggerEvent>& t) {
    t.Field("TagFilter", &TriggerEvent::TagFilter, "when not empty, only colliders with one of these tags count");
    t.Field("TagFilterExclude", &TriggerEvent::TagFilterExclude, "colliders with one of these tags are refused");
}

bool TriggerEvent::Accepts(const engine::Collider& other) const {
    return Mirefold::AcceptsContactTag(TagFilter, TagFilterExclude, other.Owner().Tag());
}

void TriggerEvent::OnTriggerEntered(engine::Collider& other) {
    if (!Accepts(other)) return;
    // Listed before the event is raised, so handlers already find the collider in enteredObjects.
    enteredObjects.emplace_back(&other);
    OnTriggerEnteredEvent.Raise(other);
}

void TriggerEvent::OnTriggerStayed(engine::Collider& other) {
    if (Accepts(other)) OnTriggerStayEvent.Raise(other);
}

void TriggerEvent::OnTriggerExited(engine::Collider& other) {
    if (!Accepts(other)) return;
    const auto found = std::find_if(enteredObjects.begin(), enteredObjects.end(),
                                    [&other](const engine::Ref<engine::Collider>& c) { return c.Get() == &other; });
    // Removes one entry per exit, before the event is raised; an exit with no recorded entry still
    // raises it.
    if (found != enteredObjects.end()) enteredObjects.erase(found);
    OnTriggerExitedEvent.Raise(other);
}
