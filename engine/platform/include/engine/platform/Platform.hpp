#pragma once
/// engine/platform: the application loop and its back ends (window, headless, headless
/// with rendering), screenshots, pointer targets and the renderer demo scene.

#include "engine/core/TypeRegistry.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/InterfaceBridge.hpp"
#include "engine/platform/KeyMapping.hpp"
#include "engine/platform/PointerTargets.hpp"
#include "engine/platform/RenderDemo.hpp"
#include "engine/platform/Screenshot.hpp"

namespace engine {

/// Registers the platform's component types (the demo's spinner).
void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace engine
