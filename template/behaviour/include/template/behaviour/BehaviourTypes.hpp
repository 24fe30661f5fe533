#pragma once
/// Registers the described types of template/behaviour (contact relays, paths).

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterBehaviourTypes(engine::TypeRegistry& registry);
}
