#pragma once
/// Registers the described types of template/flow: the game loop, the level contract
/// and assets, and the state-driven components.

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterFlowTypes(engine::TypeRegistry& registry);
}
