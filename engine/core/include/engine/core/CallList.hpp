#pragma once
/// CallList: calls wired in data, raised by code like an event (a button's onClick, an
/// event trigger's pointer-down). Each call names a target — a component, or a scene
/// object for the object's own operations (SetActive) — a named operation of the
/// target's type description, and an optional argument of the operation's type. A field
/// of this type is written in data as a list of calls:
///
///     "onClick": [
///         {"target": {"object": "Canvas/Shop", "component": "Panel"}, "operation": "Show"},
///         {"object": {"object": "Canvas/Hint"}, "operation": "SetActive",
///          "argument": "Bool", "boolValue": false},
///         {"target": {"object": "Spawner", "component": "WeaponSpawner"},
///          "operation": "InstantiateWeapon", "argument": "Int", "intValue": 2}
///     ]
///
/// The loader and validate check each target, operation name and argument type. The list
/// holds references only (it never keeps a target alive); a call whose target is gone is
/// skipped with an error in the log.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/TypeDescription.hpp"

namespace engine {

class Component;
class SceneObject;

/// Which of a call's value fields is passed to the operation.
enum class CallArgument { None, Bool, Int, Float, String, Object };

struct Call {
    WHIRL_RECORD(Call)
    static void Describe(TypeBuilder<Call>& t);
    /// The data check: one target, an operation of its type, an argument that fits.
    static void Check(const Call& call, CheckReport& report);

    /// The component called. Empty when the call goes to `object`.
    Ref<Component> target;
    /// The scene object called, for the object's own operations; used when `target` is
    /// empty. Exactly one of the two is set in valid data.
    Ref<SceneObject> object;
    std::string operation;
    CallArgument argument = CallArgument::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    /// Argument "Object": the component when set, else the scene object.
    Ref<Component> componentValue;
    Ref<SceneObject> objectValue;

    /// The component, else the scene object, else null.
    Object* Target() const;
    OperationArgument Argument() const;
    /// The argument kind an operation must take for this call ("Object" fits Object).
    ArgumentKind ArgumentKindOf() const;
};

/// Why a call cannot run against a target type; empty when it can. Shared by Raise and
/// the data checks so both say the same thing.
std::string CallProblem(const Call& call, const TypeDescription& targetType);

class CallList {
public:
    std::vector<Call> calls;

    /// Calls every entry in order over a copy taken when raising began, so a call may
    /// edit the list or destroy its holder. A call that cannot run is logged (`context`
    /// names the holder, e.g. "Button on 'Play'") and the rest still run. Returns how
    /// many ran.
    int Raise(std::string_view context = {}) const;

    bool Empty() const { return calls.empty(); }
    size_t Size() const { return calls.size(); }
    /// Appends a call to a component's operation, with no argument; set the argument on
    /// the returned call.
    Call& Add(Component& target, std::string operation);
    /// Appends a call to a scene object's own operation.
    Call& Add(SceneObject& object, std::string operation);
};

/// In data a CallList is its list of calls.
template <>
struct FieldTypeOf<CallList> {
    static const FieldType& Get();
};

}  // namespace engine

WHIRL_ENUM(engine::CallArgument, {"None", engine::CallArgument::None},
           {"Bool", engine::CallArgument::Bool}, {"Int", engine::CallArgument::Int},
           {"Float", engine::CallArgument::Float}, {"String", engine::CallArgument::String},
           {"Object", engine::CallArgument::Object})
