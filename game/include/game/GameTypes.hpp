#pragma once
/// Registers every described type of the game (after the engine's and the template's).

namespace engine {
class TypeRegistry;
}

void RegisterGameTypes(engine::TypeRegistry& registry);
