#include "engine/ui/EventTrigger.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void EventTriggerCall::Describe(TypeBuilder<EventTriggerCall>& t) {
    t.Field("target", &EventTriggerCall::target, "component whose operation is called");
    t.Field("operation", &EventTriggerCall::operation, "named operation of the target's type");
    t.Field("argument", &EventTriggerCall::argument, "which value below is passed");
    t.Field("intValue", &EventTriggerCall::intValue);
    t.Field("floatValue", &EventTriggerCall::floatValue);
    t.Field("stringValue", &EventTriggerCall::stringValue);
}

void EventTriggerEntry::Describe(TypeBuilder<EventTriggerEntry>& t) {
    t.Field("event", &EventTriggerEntry::event);
    t.Field("calls", &EventTriggerEntry::calls);
}

void EventTrigger::Describe(TypeBuilder<EventTrigger>& t) {
    t.Field("entries", &EventTrigger::entries);
}

OperationArgument EventTriggerCall::Argument() const {
    switch (argument) {
        case EventCallArgument::None:
            return {};
        case EventCallArgument::Int:
            return intValue;
        case EventCallArgument::Float:
            return floatValue;
        case EventCallArgument::String:
            return stringValue;
    }
    return {};
}

namespace {

std::string_view KindName(PointerEventKind kind) {
    const EnumEntry* e =
        EnumTraits<PointerEventKind>::Get().FindByValue(static_cast<int64_t>(kind));
    return e ? e->name : "?";
}

std::string_view ArgumentName(EventCallArgument a) {
    const EnumEntry* e = EnumTraits<EventCallArgument>::Get().FindByValue(static_cast<int64_t>(a));
    return e ? e->name : "?";
}

bool IsDragKind(PointerEventKind kind) {
    return kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag ||
           kind == PointerEventKind::EndDrag;
}

}  // namespace

EventTriggerCall& EventTrigger::AddCall(PointerEventKind kind, Component& target,
                                        std::string operation) {
    EventTriggerEntry* entry = nullptr;
    for (EventTriggerEntry& e : entries)
        if (e.event == kind) entry = &e;
    if (!entry) {
        entries.push_back({kind, {}});
        entry = &entries.back();
    }
    EventTriggerCall call;
    call.target = Ref<Component>(target);
    call.operation = std::move(operation);
    entry->calls.push_back(std::move(call));
    return entry->calls.back();
}

bool EventTrigger::WantsPointerEvent(PointerEventKind kind) const {
    // One handler interface takes all three drag events, so any of them claims the drag.
    for (const EventTriggerEntry& e : entries)
        if (e.event == kind || (IsDragKind(kind) && IsDragKind(e.event))) return true;
    return false;
}

int EventTrigger::Run(PointerEventKind kind) {
    // A copy: a call may edit the entries or destroy this trigger.
    std::vector<EventTriggerCall> calls;
    for (const EventTriggerEntry& e : entries)
        if (e.event == kind) calls.insert(calls.end(), e.calls.begin(), e.calls.end());
    const ObjectId self = Id();
    const std::string objectName = Owner().Name();
    int succeeded = 0;
    for (size_t i = 0; i < calls.size() && Object::IsAlive(self); ++i) {
        const EventTriggerCall& call = calls[i];
        Component* target = call.target.Get();
        if (!target) {
            Log::Errorf("ui",
                        "EventTrigger on '{}': {} call {} ('{}') has no target; the reference "
                        "is empty or its component is gone",
                        objectName, KindName(kind), i + 1, call.operation);
            continue;
        }
        const OperationDescription* op = target->Type().FindOperation(call.operation);
        if (!op) {
            Log::Errorf("ui",
                        "EventTrigger on '{}': {} call {}: '{}' on '{}' has no operation '{}'",
                        objectName, KindName(kind), i + 1, target->Type().name,
                        target->Owner().Name(), call.operation);
            continue;
        }
        if (!CallOperation(*target, *op, call.Argument())) {
            Log::Errorf("ui",
                        "EventTrigger on '{}': {} call {}: '{}.{}' takes {}, but the call "
                        "passes {}",
                        objectName, KindName(kind), i + 1, target->Type().name, call.operation,
                        ToString(op->argument), ArgumentName(call.argument));
            continue;
        }
        ++succeeded;
    }
    return succeeded;
}

}  // namespace engine
