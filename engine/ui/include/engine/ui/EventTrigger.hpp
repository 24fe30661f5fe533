#pragma once
/// EventTrigger: binds pointer events on its object to named operations of other
/// components, as data (a weapon menu button's PointerDown calling InstantiateWeapon on a
/// spawner). Each entry lists calls for one event kind; each call names a target
/// component, an operation of its type description and an optional int, float or string
/// argument. Calls run in order; a missing target or an operation that does not exist or
/// takes another argument is reported in the log with the trigger's object, the event
/// and the call's place, and the remaining calls still run. The object owns the
/// component; targets are references.

#include "engine/ui/PointerEvents.hpp"

#include <string>
#include <vector>

namespace engine {

enum class EventCallArgument { None, Int, Float, String };

struct EventTriggerCall {
    WHIRL_RECORD(EventTriggerCall)
    static void Describe(TypeBuilder<EventTriggerCall>& t);

    Ref<Component> target;
    std::string operation;
    EventCallArgument argument = EventCallArgument::None;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    OperationArgument Argument() const;
};

struct EventTriggerEntry {
    WHIRL_RECORD(EventTriggerEntry)
    static void Describe(TypeBuilder<EventTriggerEntry>& t);

    PointerEventKind event = PointerEventKind::PointerClick;
    std::vector<EventTriggerCall> calls;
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

    /// Appends a call to the entry for `kind`, making the entry when there is none.
    EventTriggerCall& AddCall(PointerEventKind kind, Component& target, std::string operation);
    /// Runs the calls bound to `kind`; returns how many succeeded.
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
};

}  // namespace engine

WHIRL_ENUM(engine::EventCallArgument, {"None", engine::EventCallArgument::None},
           {"Int", engine::EventCallArgument::Int}, {"Float", engine::EventCallArgument::Float},
           {"String", engine::EventCallArgument::String})
