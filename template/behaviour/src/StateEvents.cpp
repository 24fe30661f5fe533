/*
 * Two sources that end in Trigger(): one fires on a collider contact reported by a relay, the
 * other once a delay has run out. The contact event listens from creation to destruction, while
 * the wait starts at EnableTrigger.
 */
#include "engine/core/SceneObject.hpp"
#include "template/behaviour/ContactStateEvents.hpp"
#include "template/behaviour/WaitTrigger.hpp"
#include "template/utils/CommonCoroutine.hpp"

namespace Mirefold::StateMachineBehaviour {
void TriggerContactEvent::Describe(engine::TypeBuilder<TriggerContactEvent>& t) {
    t.Field("trigger", &TriggerContactEvent::trigger, "the relay whose entering (or leaving) colliders fire this");
    t.Field("tagCompare", &TriggerContactEvent::tagCompare, "when not empty, only this exact tag counts");
}

void TriggerContactEvent::OnCreate() {
    // Kept apart from trigger so that OnDestroyed removes the handler from the relay that got it,
    // even if the field has changed.
    subscribed_ = trigger;
    if (subscribed_) Watched(*subscribed_).Add(this, &TriggerContactEvent::OnContact);
}

void TriggerContactEvent::OnDestroyed() {
    if (subscribed_) Watched(*subscribed_).Remove(this, &TriggerContactEvent::OnContact);
    subscribed_ = nullptr;
}

void TriggerContactEvent::OnContact(engine::Collider& other) {
    if (tagCompare.empty() || other.Owner().Tag() == tagCompare) Trigger();
}

void WaitTrigger::Describe(engine::TypeBuilder<WaitTrigger>& t) {
    t.Field("time", &WaitTrigger::time, "seconds of scaled game time from entering to firing")
        .Range(0, 86400);
}

void WaitTrigger::EnableTrigger() {
    // Drops a wait still running: with time 3, enabling again after 2 seconds fires at 5, not also
    // at 3.
    StopAllRoutines();
    StartRoutine(CommonCoroutine::Delay(time, false, [this] { Trigger(); }));
}

}  // namespace Mirefold::StateMachineBehaviour
