#pragma once
/// Registers every described type of the template, library by library.

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterTemplateTypes(engine::TypeRegistry& registry);
}
