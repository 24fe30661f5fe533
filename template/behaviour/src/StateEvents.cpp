#include "engine/core/SceneObject.hpp"
#include "template/behaviour/ContactStateEvents.hpp"
#include "template/behaviour/WaitTrigger.hpp"
#include "template/utils/CommonCoroutine.hpp"

namespace Mirefold::StateMachineBehaviour {
namespace {
bool TagCounts(const std::string& tagCompare, const engine::Collider& other) {
    return tagCompare.empty() || other.Owner().Tag() == tagCompare;
}
}  // namespace

void EnterTrigger::Describe(engine::TypeBuilder<EnterTrigger>& t) {
    t.Field("trigger", &EnterTrigger::trigger, "the relay whose entered colliders fire this");
    t.Field("tagCompare", &EnterTrigger::tagCompare, "when not empty, only this exact tag counts");
}

// The relay is remembered as subscribed so that a later change of `trigger` cannot make
// the removal miss.
void EnterTrigger::OnCreate() {
    subscribed_ = trigger.Get();
    if (subscribed_) subscribed_->OnTriggerEnteredEvent.Add(this, &EnterTrigger::OnEntered);
}

void EnterTrigger::OnDestroyed() {
    if (subscribed_ && trigger.Get() == subscribed_)
        subscribed_->OnTriggerEnteredEvent.Remove(this, &EnterTrigger::OnEntered);
    subscribed_ = nullptr;
}

void EnterTrigger::OnEntered(engine::Collider& other) {
    if (TagCounts(tagCompare, other)) Trigger();
}

void ExitTrigger::Describe(engine::TypeBuilder<ExitTrigger>& t) {
    t.Field("trigger", &ExitTrigger::trigger, "the relay whose exited colliders fire this");
    t.Field("tagCompare", &ExitTrigger::tagCompare, "when not empty, only this exact tag counts");
}

void ExitTrigger::OnCreate() {
    subscribed_ = trigger.Get();
    if (subscribed_) subscribed_->OnTriggerExitedEvent.Add(this, &ExitTrigger::OnExited);
}

void ExitTrigger::OnDestroyed() {
    if (subscribed_ && trigger.Get() == subscribed_)
        subscribed_->OnTriggerExitedEvent.Remove(this, &ExitTrigger::OnExited);
    subscribed_ = nullptr;
}

void ExitTrigger::OnExited(engine::Collider& other) {
    if (TagCounts(tagCompare, other)) Trigger();
}

void WaitTrigger::Describe(engine::TypeBuilder<WaitTrigger>& t) {
    t.Field("time", &WaitTrigger::time, "seconds of scaled game time from entering to firing")
        .Range(0, 86400);
}

void WaitTrigger::EnableTrigger() {
    StopAllRoutines();
    StartRoutine(CommonCoroutine::Delay(time, false, [this] { Trigger(); }));
}

}  // namespace Mirefold::StateMachineBehaviour
