#pragma once
/// EnterTrigger and ExitTrigger: state events fired by a TriggerEvent relay's entered or
/// exited colliders, optionally only those whose object has exactly `tagCompare`. They
/// listen from creation to destruction, whether or not their state is current. The relay
/// is a Ref and may be destroyed first; a relay set after creation is not listened to.

#include <string>

#include "engine/core/Ref.hpp"
#include "engine/physics/Collider.hpp"
#include "template/behaviour/StateEvent.hpp"
#include "template/behaviour/TriggerEvent.hpp"

namespace Mirefold::StateMachineBehaviour {

class EnterTrigger : public StateEvent {
    WHIRL_TYPE(EnterTrigger, StateEvent)

public:
    static void Describe(engine::TypeBuilder<EnterTrigger>& t);

    engine::Ref<TriggerEvent> trigger;
    /// Empty: every collider counts. Case-sensitive.
    std::string tagCompare;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnEntered(engine::Collider& other);
    TriggerEvent* subscribed_ = nullptr;
};

class ExitTrigger : public StateEvent {
    WHIRL_TYPE(ExitTrigger, StateEvent)

public:
    static void Describe(engine::TypeBuilder<ExitTrigger>& t);

    engine::Ref<TriggerEvent> trigger;
    /// Empty: every collider counts. Case-sensitive.
    std::string tagCompare;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnExited(engine::Collider& other);
    TriggerEvent* subscribed_ = nullptr;
};

}  // namespace Mirefold::StateMachineBehaviour
