#pragma once
/// Registers the weapon components' descriptions.

namespace engine {
class TypeRegistry;
}

void RegisterWeaponsTypes(engine::TypeRegistry& registry);
