#pragma once
/// TypeRegistry: the descriptions the data loader can make by name. Each module adds
/// its types with one explicit function (RegisterCoreTypes, RegisterPhysicsTypes, ...)
/// called at start-up; nothing registers itself from a static initialiser. The
/// descriptions themselves live for the whole run; the registry only points at them.

#include "engine/core/TypeDescription.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TypeRegistry {
public:
    template <typename T>
    void Add() {
        Add(T::StaticType());
    }
    /// A second description under the same name is refused with an error.
    void Add(const TypeDescription& type);
    const TypeDescription* Find(std::string_view name) const;
    /// Every registered description, ordered by name.
    std::vector<const TypeDescription*> All() const;

private:
    std::map<std::string, const TypeDescription*, std::less<>> types_;
};

/// Registers the core's own types (Component, SceneObject, Asset).
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace engine
