#include "template/utils/UtilsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/utils/Bezier.hpp"
#include "template/utils/BezierLineRenderer.hpp"
#include "template/utils/BezierLoft.hpp"
#include "template/utils/BoxObjectPlacer.hpp"
#include "template/utils/InternalLogger.hpp"
#include "template/utils/LazyTransform.hpp"

namespace Mirefold {
void RegisterUtilsTypes(engine::TypeRegistry& registry) {
    registry.Add<InternalLoggerSetting>();
    registry.Add<LazyTransform>();
    registry.Add<Bezier>();
    registry.Add<BezierLineRenderer>();
    registry.Add<BezierLoft>();
    registry.Add<ObjectPlacer>();
    registry.Add<BoxObjectPlacer>();
}
}  // namespace Mirefold
