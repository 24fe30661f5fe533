/*
 * Turns calls set up as data into operation calls on components and scene objects. CallProblem
 * judges a call's operation and argument kind against the target's type description; both Check,
 * which works on described data, and Raise, which runs the list, go through it and so agree on
 * those points. Raise resolves each target at its turn, logs and skips the calls that cannot run,
 * and counts the rest. The list also describes itself as a field type, so that generic code can
 * size and index it.
 */
#include "engine/core/CallList.hpp"

#include <fmt/format.h>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void Call::Describe(TypeBuilder<Call>& t) {
    t.Field("target", &Call::target, "component whose operation is called");
    t.Field("object", &Call::object, "scene object called instead, for its own operations");
    t.Field("operation", &Call::operation, "named operation of the target's type");
    t.Field("argument", &Call::argument, "which value below is passed");
    t.Field("boolValue", &Call::boolValue);
    t.Field("intValue", &Call::intValue);
    t.Field("floatValue", &Call::floatValue);
    t.Field("stringValue", &Call::stringValue);
    t.Field("componentValue", &Call::componentValue, "Object argument: a component");
    t.Field("objectValue", &Call::objectValue, "Object argument: a scene object");
    t.Check(&Call::Check);
}

// Judges a call by types alone, without running it: one target, an operation that type has, an
// argument of the right kind, then an object of the right class. The first problem ends the check,
// because later steps build on earlier ones.
void Call::Check(const Call& call, CheckReport& report) {
    const TypeDescription* component = report.TargetOf(call.target);
    const TypeDescription* object = report.TargetOf(call.object);
    if (component && object) {
        report.Problem("",
                       "a call has one target: either \"target\" (a component) or "
                       "\"object\" (a scene object), not both");
        return;
    }
    const TypeDescription* target = component ? component : object;
    if (!target) {
        report.Problem("target", "a call needs a \"target\" component or an \"object\"");
        return;
    }
    const std::string problem = CallProblem(call, *target);
    if (!problem.empty()) {
        report.Problem("operation", problem);
        return;
    }
    // Cannot be null here: CallProblem has just found the same name on the same type.
    const OperationDescription& op = *target->FindOperation(call.operation);
    if (call.argument != CallArgument::Object || !op.objectType) return;
    const TypeDescription* passedComponent = report.TargetOf(call.componentValue);
    const TypeDescription* given =
        passedComponent ? passedComponent : report.TargetOf(call.objectValue);
    // An empty reference gives no type and is not reported; only a known object of the wrong class
    // is.
    if (given && !given->IsA(*op.objectType()))
        report.Problem(passedComponent ? "componentValue" : "objectValue",
                       fmt::format("{}.{} takes a {}, but the call passes a {}", target->name,
                                   call.operation, op.objectType()->name, given->name));
}

Object* Call::Target() const {
    if (Component* c = target.Get()) return c;
    return object.Get();
}

// Picks the one value that the argument field selects and ignores the others even if they are
// filled in. For Object a component wins over a scene object, the same order Check uses, and two
// empty references give a null Object*.
OperationArgument Call::Argument() const {
    switch (argument) {
        case CallArgument::None:
            return {};
        case CallArgument::Bool:
            return boolValue;
        case CallArgument::Int:
            return intValue;
        case CallArgument::Float:
            return floatValue;
        case CallArgument::String:
            return stringValue;
        case CallArgument::Object:
            // The cast stores the pointer as Object* exactly, the type Raise reads back with
            // std::get.
            if (Component* c = componentValue.Get()) return static_cast<Object*>(c);
            return static_cast<Object*>(objectValue.Get());
    }
    return {};
}

// Must stay in step with Argument(): CallProblem approves a call by this kind, but the value
// passed comes from there.
ArgumentKind Call::ArgumentKindOf() const {
    switch (argument) {
        case CallArgument::None:
            return ArgumentKind::None;
        case CallArgument::Bool:
            return ArgumentKind::Bool;
        case CallArgument::Int:
            return ArgumentKind::Int;
        case CallArgument::Float:
            return ArgumentKind::Float;
        case CallArgument::String:
            return ArgumentKind::String;
        case CallArgument::Object:
            return ArgumentKind::Object;
    }
    return ArgumentKind::None;
}

namespace {

// Lists the type's own operations first, then those of each base in turn, so the error message
// shows inherited ones too.
std::string OperationNames(const TypeDescription& type) {
    std::string out;
    for (const TypeDescription* t = &type; t; t = t->base)
        for (const OperationDescription& op : t->operations) {
            if (!out.empty()) out += ", ";
            out += op.name;
        }
    return out.empty() ? "none" : out;
}

// An int fits a float operation, as it does for messages; otherwise the kinds match.
bool ArgumentFits(ArgumentKind operation, ArgumentKind given) {
    return operation == given || (operation == ArgumentKind::Float && given == ArgumentKind::Int);
}

}  // namespace

// Returns an empty string when the call fits. Only kinds are compared, so an object of the wrong
// class passes here; Check tests the class itself, and Raise relies on CallOperation refusing it.
std::string CallProblem(const Call& call, const TypeDescription& targetType) {
    const OperationDescription* op = targetType.FindOperation(call.operation);
    if (!op)
        return fmt::format("{} has no operation '{}' (its operations: {})", targetType.name,
                           call.operation, OperationNames(targetType));
    if (!ArgumentFits(op->argument, call.ArgumentKindOf()))
        return fmt::format("{}.{} takes {}, but the call passes {}", targetType.name,
                           call.operation, ToString(op->argument), ToString(call.ArgumentKindOf()));
    return {};
}

int CallList::Raise(std::string_view context) const {
    // A copy: a call may edit this list or destroy the object holding it.
    const std::vector<Call> snapshot = calls;
    const std::string_view holder = context.empty() ? std::string_view("a call list") : context;
    int ran = 0;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const Call& call = snapshot[i];
        // Resolved at its turn, not up front, so a target destroyed by an earlier call in the list
        // is seen as gone.
        Object* target = call.Target();
        if (!target) {
            Log::Errorf("core",
                        "{}: call {} ('{}') has no target; the reference is empty or its "
                        "object is gone",
                        holder, i + 1, call.operation);
            continue;
        }
        const std::string problem = CallProblem(call, target->Type());
        if (!problem.empty()) {
            Log::Errorf("core", "{}: call {}: {}", holder, i + 1, problem);
            continue;
        }
        const OperationDescription& op = *target->Type().FindOperation(call.operation);
        if (!CallOperation(*target, op, call.Argument())) {
            const Object* given = std::get<Object*>(call.Argument());
            Log::Errorf("core", "{}: call {}: {}.{} takes a {}, but the call passes a {}", holder,
                        i + 1, target->Type().name, call.operation, op.objectType()->name,
                        given->Type().name);
            continue;
        }
        ++ran;
    }
    return ran;
}

// The reference returned points into the vector: set the argument through it before the next Add,
// which may reallocate and leave it dangling.
Call& CallList::Add(Component& target, std::string operation) {
    Call call;
    call.target = Ref<Component>(target);
    call.operation = std::move(operation);
    calls.push_back(std::move(call));
    return calls.back();
}

Call& CallList::Add(SceneObject& object, std::string operation) {
    Call call;
    call.object = Ref<SceneObject>(object);
    call.operation = std::move(operation);
    calls.push_back(std::move(call));
    return calls.back();
}

const FieldType& FieldTypeOf<CallList>::Get() {
    static const FieldType f = [] {
        FieldType t = detail::Plain<CallList>(FieldKind::List, "CallList");
        t.element = &FieldTypeFor<Call>();
        t.size = [](const void* p) { return static_cast<const CallList*>(p)->calls.size(); };
        t.resize = [](void* p, size_t n) { static_cast<CallList*>(p)->calls.resize(n); };
        // No range check: the index must be below what size reports.
        t.at = [](void* p, size_t i) -> void* { return &static_cast<CallList*>(p)->calls[i]; };
        return t;
    }();
    return f;
}

}  // namespace engine
