#pragma once
/// Registers the described types of template/utils (the logger settings asset).

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterUtilsTypes(engine::TypeRegistry& registry);
}
