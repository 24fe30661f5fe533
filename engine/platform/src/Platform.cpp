/*
 * Adds the demo's spinning component to the caller's type registry.
 */
#include "engine/platform/Platform.hpp"

namespace engine {

void RegisterPlatformTypes(TypeRegistry& registry) {
    registry.Add<DemoSpinner>();
}

}  // namespace engine
