#pragma once
// What the application needs from a window system: a context (or none), events, the
// framebuffer size and presenting.

#include <memory>

#include "engine/platform/Application.hpp"

namespace engine {

class Input;

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual bool HasContext() const = 0;
    /// The renderer copies its picture to the window's framebuffer.
    virtual bool PresentsToWindow() const { return false; }
    virtual void PollEvents(Input&) {}
    virtual bool ShouldClose() const { return false; }
    virtual void Present() {}
    /// Display refreshes per presented frame; 0 presents at once.
    virtual void SetSwapInterval(int) {}
    /// The host calls each frame when it is due (a browser's animation frames), so the
    /// application must not wait between frames itself.
    virtual bool PacedByHost() const { return false; }
    virtual void FramebufferSize(int& width, int& height) const = 0;
};

/// No window, no context.
std::unique_ptr<PlatformBackend> CreateHeadlessBackend(const ApplicationSettings& settings);
/// A GLFW window (visible, or hidden for offscreen drawing); null (logged) on failure.
std::unique_ptr<PlatformBackend> CreateGlfwBackend(const ApplicationSettings& settings,
                                                   bool visible);
/// An EGL context with no surface at all (Mesa); null when the platform has none.
std::unique_ptr<PlatformBackend> CreateSurfacelessBackend(const ApplicationSettings& settings);

}  // namespace engine
