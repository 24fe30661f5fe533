#pragma once
/// Screenshots of a world: run it headless with rendering for some seconds of game time
/// and write the picture as PNG. For `whirlrun --screenshot OUT.png --at SECONDS`.

#include <string>

#include "engine/core/World.hpp"

namespace engine {

struct ScreenshotOptions {
    std::string path;
    double atSeconds = 1.0;  ///< game time when the picture is taken
    int width = 540;         ///< pixels
    int height = 960;
    int msaaSamples = 4;
    float frameDelta = 1.0f / 60.0f;
};

/// The world is built by the caller beforehand. False, with the reason in the log, when
/// no offscreen GL context can be made or the file cannot be written; nothing is left
/// half-written.
bool CaptureWorldScreenshot(World& world, const ScreenshotOptions& options);

}  // namespace engine
