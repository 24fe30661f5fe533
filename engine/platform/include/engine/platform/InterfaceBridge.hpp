#pragma once
/// Connects the interface module (engine/ui, when the build has it) to the world's Input
/// and renderer. In every input phase the interface gets the screen size and the primary
/// pointer from Input; in the render phase its draw list is drawn through the renderer's
/// painters — screen canvases over the 3D view, world canvases in the scene with each
/// camera. Interface images are uploaded as textures and kept while the bridge lives;
/// raw-image handles are Texture::Handle() values (render textures, for instance).
///
/// Application::Initialize installs it (once per world). The world owns what it adds.
/// Add the UiSystem after Initialize: the bridge must sample after Input and before the
/// interface, and modules run in the order they were added (added earlier, the interface
/// sees the pointer one frame late).

#include "engine/core/World.hpp"

namespace engine {

/// False when the build has no interface module (nothing is installed).
bool InstallInterfaceBridge(World& world);

}  // namespace engine
