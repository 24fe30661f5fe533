#pragma once
// Type-erased walks over described field values: where a value sits (a locator of field
// and list-index steps), comparing two values, and visiting every reference inside one.
//
// Plain field kinds map one to one onto C++ types (FieldTypeOf is written once per
// kind: Int is `int`, Vector3 is engine::Vector3, ...), so reading and writing them
// through the kind is exact.

#include <string>
#include <vector>

#include "engine/core/AssetLink.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/TypeDescription.hpp"

namespace engine::data {

/// One step towards a value: a field of the current object or record, or (field null)
/// an element of the current list.
struct FieldStep {
    const FieldDescription* field = nullptr;
    uint32_t index = 0;
    friend bool operator==(const FieldStep&, const FieldStep&) = default;
};
using FieldLocator = std::vector<FieldStep>;

bool StartsWith(const FieldLocator& locator, const FieldLocator& prefix);

/// The value the locator names inside `object`, and its type; null when a list on the way
/// is shorter than the locator expects.
void* Locate(Object& object, const FieldLocator& locator, const FieldType*& type);

/// "Health.targets[2].x" for messages.
std::string LocatorLabel(std::string_view typeName, const FieldLocator& locator);

/// Exact equality of two values of the same field type (references by target).
bool ValuesEqual(const FieldType& type, const void* a, const void* b);

/// True when values of this type can hold references to scene objects or components.
bool HoldsObjectRefs(const FieldType& type);
bool HoldsObjectRefs(const TypeDescription& type);

template <typename T>
T& As(void* p) {
    return *static_cast<T*>(p);
}
template <typename T>
const T& As(const void* p) {
    return *static_cast<const T*>(p);
}

inline bool IsObjectRefKind(FieldKind k) {
    return k == FieldKind::ObjectRef || k == FieldKind::TransformRef ||
           k == FieldKind::ComponentRef;
}
inline bool IsRefKind(FieldKind k) {
    return IsObjectRefKind(k) || k == FieldKind::AssetRef;
}

/// Calls visit(address, type) for each object, transform or component reference inside
/// the value (through lists and records).
template <typename Visit>
void ForEachObjectRef(const FieldType& type, void* value, Visit& visit) {
    if (IsObjectRefKind(type.kind)) {
        visit(value, type);
    } else if (type.kind == FieldKind::List) {
        if (!HoldsObjectRefs(*type.element)) return;
        const size_t n = type.size(value);
        for (size_t i = 0; i < n; ++i) ForEachObjectRef(*type.element, type.at(value, i), visit);
    } else if (type.kind == FieldKind::Record) {
        for (const FieldDescription* f : type.target()->AllFields())
            if (HoldsObjectRefs(*f->type)) ForEachObjectRef(*f->type, f->access(value), visit);
    }
}

}  // namespace engine::data
