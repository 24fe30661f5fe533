#include "template/behaviour/BehaviourTypes.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace Mirefold {
void RegisterBehaviourTypes(engine::TypeRegistry& registry) { (void)registry; }
}  // namespace Mirefold
