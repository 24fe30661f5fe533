/*
 * Runs the caller's world in a windowless application up to the requested time, then saves the
 * picture. The world itself is advanced, not a copy.
 */
#include "engine/platform/Screenshot.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"

namespace engine {

bool CaptureWorldScreenshot(World& world, const ScreenshotOptions& options) {
    ApplicationSettings settings;
    settings.backend = ApplicationBackend::HeadlessRendering;
    settings.width = options.width;
    settings.height = options.height;
    settings.msaaSamples = options.msaaSamples;
    settings.headlessDelta = options.frameDelta;
    Application app(world, settings);
    if (!app.Initialize()) return false;
    app.RunUntil(options.atSeconds);
    if (!app.CaptureScreenshot(options.path)) return false;
    // Logs the time the world actually reached, which need not equal the one requested.
    Log::Infof("platform", "screenshot at {:.2f} s written to '{}'", world.GetTime().time,
               options.path);
    return true;
}

}  // namespace engine
