#pragma once
/// EnterTrigger and ExitTrigger: state events fired by a TriggerEvent relay's entered or
/// exited colliders, optionally only those whose object has exactly `tagCompare`. They
/// listen from creation to destruction, whether or not their state is current. The relay
/// is a Ref and may be destroyed first; a relay set after creation is not listened to.

#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Collider.hpp"
#include "template/behaviour/StateEvent.hpp"
#include "template/behaviour/TriggerEvent.hpp"

namespace Mirefold::StateMachineBehaviour {

/// What both contact events share; each names the relay event it listens to.
class TriggerContactEvent : public StateEvent {
    WHIRL_TYPE(TriggerContactEvent, StateEvent)

public:
    static void Describe(engine::TypeBuilder<TriggerContactEvent>& t);

    engine::Ref<TriggerEvent> trigger;
    /// Empty: every collider counts. Case-sensitive.
    std::string tagCompare;

protected:
    TriggerContactEvent() = default;
    virtual engine::Event<engine::Collider&>& Watched(TriggerEvent& relay) const = 0;
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnContact(engine::Collider& other);
    // The relay listened to, kept apart from `trigger` so a later change of the field
    // cannot leave a handler behind; empty once the relay is gone.
    engine::Ref<TriggerEvent> subscribed_;
};

class EnterTrigger : public TriggerContactEvent {
    WHIRL_TYPE(EnterTrigger, TriggerContactEvent)

public:
    static void Describe(engine::TypeBuilder<EnterTrigger>&) {}

protected:
    engine::Event<engine::Collider&>& Watched(TriggerEvent& relay) const override {
        return relay.OnTriggerEnteredEvent;
    }
};

class ExitTrigger : public TriggerContactEvent {
    WHIRL_TYPE(ExitTrigger, TriggerContactEvent)

public:
    static void Describe(engine::TypeBuilder<ExitTrigger>&) {}

protected:
    engine::Event<engine::Collider&>& Watched(TriggerEvent& relay) const override {
        return relay.OnTriggerExitedEvent;
    }
};

}  // namespace Mirefold::StateMachineBehaviour
