#pragma once
/// Registers the described types of template/ui: the visibility controllers and the
/// list and scroll widgets.

namespace engine {
class TypeRegistry;
}

namespace Mirefold {
void RegisterTemplateUiTypes(engine::TypeRegistry& registry);
}
