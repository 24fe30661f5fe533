#pragma once
/// Registers the described types of template/services: the analytics manager, its
/// services and clients, the game-loop emitter, and the remote-configuration manager
/// and services.

namespace engine {
class TypeRegistry;
}

namespace Mirefold::Analytics {
void RegisterServicesTypes(engine::TypeRegistry& registry);
}
