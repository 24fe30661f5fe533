#include "template/utils/UtilsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/utils/InternalLogger.hpp"

namespace Mirefold {
void RegisterUtilsTypes(engine::TypeRegistry& registry) { registry.Add<InternalLoggerSetting>(); }
}  // namespace Mirefold
