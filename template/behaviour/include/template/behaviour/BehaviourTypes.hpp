#pragma once
/// Registers the described types of template/behaviour (its components).

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterBehaviourTypes(engine::TypeRegistry& registry);
}
