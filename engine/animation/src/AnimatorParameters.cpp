// The animator's parameter access: by name, checked against the controller's types.
#include <algorithm>

#include "AnimatorRuntime.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

using animation::AnimatorRuntime;
using animation::ParameterValue;

namespace {

// Gives '?' for a value the enum table does not know, so a message can still be written.
std::string_view TypeName(AnimatorParameterType type) {
    const EnumEntry* e =
        EnumTraits<AnimatorParameterType>::Get().FindByValue(static_cast<int64_t>(type));
    return e ? e->name : "?";
}

// What the caller wants to do with a parameter. ReadFlag is separate from Bool because GetBool may
// also read a trigger, while SetBool may not write one.
enum class Use { Float, Int, Bool, Trigger, ReadFlag };

// Numbers are not converted: SetFloat on an Int parameter does not fit and is ignored.
bool Fits(Use use, AnimatorParameterType type) {
    switch (use) {
        case Use::Float:
            return type == AnimatorParameterType::Float;
        case Use::Int:
            return type == AnimatorParameterType::Int;
        case Use::Bool:
            return type == AnimatorParameterType::Bool;
        case Use::Trigger:
            return type == AnimatorParameterType::Trigger;
        case Use::ReadFlag:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    }
    return false;
}

std::string_view UseName(Use use) {
    switch (use) {
        case Use::Float:
            return "Float";
        case Use::Int:
            return "Int";
        case Use::Bool:
            return "Bool";
        case Use::Trigger:
            return "Trigger";
        // This use comes from GetBool, so the message names the type that call asks for.
        case Use::ReadFlag:
            return "Bool";
    }
    return "?";
}

// Returns the stored value, or null if there is no controller, the name is unknown or the type
// does not fit. The three warnings share one key per name, so once 'Speed' has been warned about,
// a different problem with 'Speed' stays silent too. The pointer leads into rt.parameters and is
// invalid after a rebuild, so callers use it at once.
ParameterValue* FindParameter(const Animator& self, AnimatorRuntime& rt, std::string_view name,
                              Use use) {
    if (!rt.controller) {
        if (rt.FirstTime(fmt::format("parameter {}", name)))
            Log::Warningf("animation",
                          "animator on '{}' has no controller; parameter '{}' is ignored",
                          self.Owner().Name(), name);
        return nullptr;
    }
    const int index = rt.controller->FindParameter(name);
    if (index < 0) {
        if (rt.FirstTime(fmt::format("parameter {}", name)))
            Log::Warningf("animation", "animator on '{}': controller '{}' has no parameter '{}'",
                          self.Owner().Name(), rt.controller->name, name);
        return nullptr;
    }
    const AnimatorParameterType type = rt.controller->parameters[static_cast<size_t>(index)].type;
    if (!Fits(use, type)) {
        if (rt.FirstTime(fmt::format("parameter {}", name)))
            Log::Warningf("animation", "animator on '{}': parameter '{}' is of type {}, not {}",
                          self.Owner().Name(), name, TypeName(type), UseName(use));
        return nullptr;
    }
    // Rebuild fills rt.parameters in the order of the controller's list, so one index serves both.
    return &rt.parameters[static_cast<size_t>(index)];
}

}  // namespace

void Animator::SetFloat(std::string_view name, float value) {
    // Runtime() runs before the lookup, so a controller changed since the last call is already in
    // effect.
    if (ParameterValue* p = FindParameter(*this, Runtime(), name, Use::Float)) p->number = value;
}
float Animator::GetFloat(std::string_view name) const {
    const ParameterValue* p = FindParameter(*this, Runtime(), name, Use::Float);
    // A failed lookup reads as 0, just like a stored 0; HasParameter tells a missing name apart.
    return p ? p->number : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (ParameterValue* p = FindParameter(*this, Runtime(), name, Use::Int)) p->integer = value;
}
int Animator::GetInteger(std::string_view name) const {
    const ParameterValue* p = FindParameter(*this, Runtime(), name, Use::Int);
    return p ? p->integer : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (ParameterValue* p = FindParameter(*this, Runtime(), name, Use::Bool)) p->flag = value;
}
bool Animator::GetBool(std::string_view name) const {
    const ParameterValue* p = FindParameter(*this, Runtime(), name, Use::ReadFlag);
    // Reading a trigger this way does not lower it.
    return p && p->flag;
}
// Raises a flag, not a count: two calls before it is lowered act as one.
void Animator::SetTrigger(std::string_view name) {
    if (ParameterValue* p = FindParameter(*this, Runtime(), name, Use::Trigger)) p->flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (ParameterValue* p = FindParameter(*this, Runtime(), name, Use::Trigger)) p->flag = false;
}
bool Animator::HasParameter(std::string_view name) const {
    // Looks at the name only and logs nothing about a missing one. A true result does not promise
    // that the type fits a particular getter or setter.
    const AnimatorRuntime& rt = Runtime();
    return rt.controller && rt.controller->FindParameter(name) >= 0;
}

}  // namespace engine
