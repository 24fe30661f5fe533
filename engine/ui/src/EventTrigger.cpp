/*
 * Attaches lists of wired calls to pointer events on a scene object. Each entry pairs one event
 * kind with a call list, and several entries may share a kind. AddCall appends through EntryFor,
 * WantsPointerEvent tells which events the trigger claims, and Run raises the calls of the
 * matching entries from front to back.
 */
#include "engine/ui/EventTrigger.hpp"

#include "SetupWarnings.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/WiredEvent.hpp"

#include <fmt/format.h>

namespace engine {

void EventTriggerEntry::Describe(TypeBuilder<EventTriggerEntry>& t) {
    t.Field("event", &EventTriggerEntry::event);
    t.Field("calls", &EventTriggerEntry::calls, "run in order when the event comes");
}

void EventTrigger::Describe(TypeBuilder<EventTrigger>& t) {
    t.Field("entries", &EventTrigger::entries);
}

namespace {

std::string_view KindName(PointerEventKind kind) {
    const EnumEntry* e =
        EnumTraits<PointerEventKind>::Get().FindByValue(static_cast<int64_t>(kind));
    return e ? e->name : "?";
}

bool IsDragKind(PointerEventKind kind) {
    return kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag ||
           kind == PointerEventKind::EndDrag;
}

}  // namespace

EventTriggerEntry& EventTrigger::EntryFor(PointerEventKind kind) {
    // Searches from the back because Run goes front to back: a call added to the last entry of its
    // kind runs after those already there. With entries Down, Up, Down, a new Down call joins the
    // third.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->event == kind) return *it;
    entries.push_back({kind, {}});
    return entries.back();
}

Call& EventTrigger::AddCall(PointerEventKind kind, Component& target, std::string operation) {
    return EntryFor(kind).calls.Add(target, std::move(operation));
}

Call& EventTrigger::AddCall(PointerEventKind kind, SceneObject& target, std::string operation) {
    return EntryFor(kind).calls.Add(target, std::move(operation));
}

void EventTrigger::OnStart() {
    ui::WarnIfUnreachable(*this);
}

// Looks at kinds only, so an entry with an empty call list still claims its event, although Run
// then returns 0.
bool EventTrigger::WantsPointerEvent(PointerEventKind kind) const {
    // One handler interface takes all three drag events, so any of them claims the drag;
    // and the release goes to whoever took the press, so a release entry claims the press.
    for (const EventTriggerEntry& e : entries)
        if (e.event == kind || (IsDragKind(kind) && IsDragKind(e.event)) ||
            (kind == PointerEventKind::PointerDown && e.event == PointerEventKind::PointerUp))
            return true;
    return false;
}

int EventTrigger::Run(PointerEventKind kind) {
    // Copies first: a call may edit the entries or destroy this trigger.
    std::vector<CallList> lists;
    for (const EventTriggerEntry& e : entries)
        if (e.event == kind && !e.calls.Empty()) lists.push_back(e.calls);
    if (lists.empty()) return 0;
    // The owner's name is read before the first call runs, since the loop below must use locals
    // only once a call may have destroyed this trigger.
    const std::string holder =
        fmt::format("EventTrigger on '{}', {}", Owner().Name(), KindName(kind));
    int ran = 0;
    for (const CallList& list : lists) ran += detail::RaiseWiredCalls(list, holder);
    return ran;
}

}  // namespace engine
