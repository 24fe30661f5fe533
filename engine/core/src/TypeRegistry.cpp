/*
 * Finds type descriptions by name; it stores only their addresses, so each description must
 * outlive the registry.
 */
#include "engine/core/TypeRegistry.hpp"

#include "engine/core/Asset.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void TypeRegistry::Add(const TypeDescription& type) {
    // An existing entry is left alone: registering the same type twice is silent, and on a name
    // clash the first type stays.
    auto [it, added] = types_.emplace(type.name, &type);
    if (!added && it->second != &type)
        Log::Errorf("core", "two different types are registered as '{}'", type.name);
}

const TypeDescription* TypeRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeDescription*> TypeRegistry::All() const {
    std::vector<const TypeDescription*> out;
    for (const auto& [name, type] : types_) out.push_back(type);
    return out;
}

void RegisterCoreTypes(TypeRegistry& registry) {
    registry.Add<Component>();
    registry.Add<SceneObject>();
    registry.Add<Asset>();
}

}  // namespace engine
