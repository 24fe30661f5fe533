#pragma once
/// TriggerEvent: relays the trigger-volume contacts of its object as public events,
/// filtered by the other collider's object tag, and lists the accepted colliders that
/// entered and have not left, in order of entry (one entry per accepted enter, so a
/// double enter needs two exits). The list is updated before the event is raised.
///
/// Lifetimes: the list holds Refs; a collider destroyed inside the volume sends no exit
/// and stays listed as an empty Ref. The filters apply from the next notification.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Collider.hpp"

#include <string>
#include <vector>

class TriggerEvent : public engine::Component {
    WHIRL_TYPE(TriggerEvent, engine::Component)

public:
    static void Describe(engine::TypeBuilder<TriggerEvent>& t);

    engine::Event<engine::Collider&> OnTriggerEnteredEvent;
    engine::Event<engine::Collider&> OnTriggerExitedEvent;
    engine::Event<engine::Collider&> OnTriggerStayEvent;

    /// When not empty, only colliders whose object carries one of these tags count.
    std::vector<std::string> TagFilter;
    /// When not empty, colliders whose object carries one of these tags are refused.
    std::vector<std::string> TagFilterExclude;

    /// The live list itself; callers only read it.
    const std::vector<engine::Ref<engine::Collider>>& GetEnteredObjects() const { return enteredObjects; }

protected:
    void OnTriggerEntered(engine::Collider& other) override;
    void OnTriggerStayed(engine::Collider& other) override;
    void OnTriggerExited(engine::Collider& other) override;

private:
    bool Accepts(const engine::Collider& other) const;

    std::vector<engine::Ref<engine::Collider>> enteredObjects;
};
