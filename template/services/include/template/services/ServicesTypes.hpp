#pragma once
/// Registers the described types of template/services: the analytics manager, its
/// services and clients, and the game-loop emitter.

namespace engine {
class TypeRegistry;
}

namespace Mirefold::Analytics {
void RegisterServicesTypes(engine::TypeRegistry& registry);
}
