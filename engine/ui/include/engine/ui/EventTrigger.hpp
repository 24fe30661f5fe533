#pragma once
/// EventTrigger: binds pointer events on its object to named operations, as data (a
/// weapon menu button's PointerDown calling InstantiateWeapon on a spawner). Each entry
/// holds the calls for one event kind, in the form every wired interface event uses
/// (CallList.hpp: a target component or scene object, an operation of its type
/// description and an optional argument). Calls run in order, entries of the same kind
/// in the order they are listed; a missing target or an operation that does not exist or
/// takes another argument is reported in the log with the trigger's object and the event,
/// and the remaining calls still run. A trigger takes only the events it has entries for
/// (one without drag entries leaves drags to a scroll view above it); a PointerUp entry
/// also takes the press, since the release goes to whoever took the press. The object
/// owns the component; targets are references.

#include "engine/core/CallList.hpp"
#include "engine/ui/PointerEvents.hpp"

#include <string>
#include <vector>

namespace engine {

struct EventTriggerEntry {
    WHIRL_RECORD(EventTriggerEntry)
    static void Describe(TypeBuilder<EventTriggerEntry>& t);

    PointerEventKind event = PointerEventKind::PointerClick;
    CallList calls;
};

class EventTrigger final : public Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public PointerEnterHandler,
                           public PointerExitHandler,
                           public DragHandler,
                           public PointerEventFilter {
    WHIRL_TYPE(EventTrigger, Component)

public:
    static void Describe(TypeBuilder<EventTrigger>& t);

    std::vector<EventTriggerEntry> entries;

    /// Appends a call to the last entry for `kind`, making the entry when there is none;
    /// set the argument on the returned call. The reference stays valid until the
    /// entries change.
    engine::Call& AddCall(PointerEventKind kind, Component& target, std::string operation);
    /// The same for a scene object's own operations ("SetActive").
    engine::Call& AddCall(PointerEventKind kind, SceneObject& target, std::string operation);
    /// Runs the calls bound to `kind`; returns how many ran.
    int Run(PointerEventKind kind);

    bool WantsPointerEvent(PointerEventKind kind) const override;
    void OnPointerDown(const PointerEventData&) override { Run(PointerEventKind::PointerDown); }
    void OnPointerUp(const PointerEventData&) override { Run(PointerEventKind::PointerUp); }
    void OnPointerClick(const PointerEventData&) override { Run(PointerEventKind::PointerClick); }
    void OnPointerEnter(const PointerEventData&) override { Run(PointerEventKind::PointerEnter); }
    void OnPointerExit(const PointerEventData&) override { Run(PointerEventKind::PointerExit); }
    void OnBeginDrag(const PointerEventData&) override { Run(PointerEventKind::BeginDrag); }
    void OnDrag(const PointerEventData&) override { Run(PointerEventKind::Drag); }
    void OnEndDrag(const PointerEventData&) override { Run(PointerEventKind::EndDrag); }

protected:
    void OnStart() override;

private:
    EventTriggerEntry& EntryFor(PointerEventKind kind);
};

}  // namespace engine
