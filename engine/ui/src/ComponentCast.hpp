#pragma once
// Component lookups for the interface's per-frame passes. dynamic_cast walks the class
// graph and, with this toolchain, compares type names as strings on every mismatch; the
// layout, raycast and draw passes ask thousands of times a frame. Described classes are
// recognised by their type description instead, and interfaces through a cache of where
// the interface sits inside each dynamic type (fixed for a given type).

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine::ui {

/// `c` as the described class T (a class with WHIRL_TYPE whose first base chain leads to
/// Component), or null.
template <typename T>
bool Is(const Component& c) {
    // A final class has no subclasses: its own description is the only match, found
    // without walking the component's chain of bases.
    if constexpr (std::is_final_v<T>)
        return &c.Type() == &T::StaticType();
    else
        return c.Type().IsA(T::StaticType());
}
template <typename T>
T* As(Component& c) {
    return Is<T>(c) ? static_cast<T*>(&c) : nullptr;
}
template <typename T>
const T* As(const Component& c) {
    return Is<T>(c) ? static_cast<const T*>(&c) : nullptr;
}

/// The first component of described class T on the object, or null.
template <typename T>
T* Find(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (T* typed = As<T>(*c)) return typed;
    return nullptr;
}

/// `c` as the interface I (a class outside the description system), or null.
template <typename I>
I* AsInterface(Component& c) {
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* type = &typeid(c);
    auto it = offsets.find(type);
    if (it == offsets.end()) {
        I* found = dynamic_cast<I*>(&c);
        const std::ptrdiff_t offset =
            found ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(&c) : kNone;
        it = offsets.emplace(type, offset).first;
    }
    return it->second == kNone ? nullptr
                               : reinterpret_cast<I*>(reinterpret_cast<char*>(&c) + it->second);
}
template <typename I>
const I* AsInterface(const Component& c) {
    return AsInterface<I>(const_cast<Component&>(c));
}

}  // namespace engine::ui
