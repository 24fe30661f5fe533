#include "template/behaviour/BehaviourTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/behaviour/ColliderEvent.hpp"
#include "template/behaviour/PolyPath.hpp"
#include "template/behaviour/PolyPathLineRenderer.hpp"
#include "template/behaviour/TriggerEvent.hpp"

namespace Mirefold {
void RegisterBehaviourTypes(engine::TypeRegistry& registry) {
    registry.Add<TriggerEvent>();
    registry.Add<ColliderEvent>();
    registry.Add<PolyPath>();
    registry.Add<PolyPathLineRenderer>();
}
}  // namespace Mirefold
