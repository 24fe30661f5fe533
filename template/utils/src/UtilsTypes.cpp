#include "template/utils/UtilsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/utils/InternalLogger.hpp"
#include "template/utils/LazyTransform.hpp"

namespace Mirefold {
void RegisterUtilsTypes(engine::TypeRegistry& registry) {
    registry.Add<InternalLoggerSetting>();
    registry.Add<LazyTransform>();
}
}  // namespace Mirefold
