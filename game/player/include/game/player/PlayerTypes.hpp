#pragma once
/// Registers the player components' descriptions.

namespace engine {
class TypeRegistry;
}

void RegisterPlayerTypes(engine::TypeRegistry& registry);
