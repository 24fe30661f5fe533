#pragma once
/// Registers the described types of template/utils: the logger settings asset and the
/// motion, path and placement components.

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterUtilsTypes(engine::TypeRegistry& registry);
}
