#pragma once
/// Registers the described types of template/behaviour (the contact relays).

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterBehaviourTypes(engine::TypeRegistry& registry);
}
