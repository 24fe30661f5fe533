#pragma once
/// Application: runs a world frame after frame on one of three back ends —
///   Window: a GLFW window with an OpenGL 3.3 core context, measured frame deltas;
///   Headless: no window and no drawing, a fixed frame delta (1/60 s by default);
///   HeadlessRendering: no window, an offscreen GL context (EGL surfaceless on Mesa,
///     else a hidden GLFW window), a fixed delta; for screenshots and pixel tests.
/// Initialize installs the world's Input and RenderModule (GL where there is a context)
/// and feeds them the screen size and the window's events. Each frame calls
/// World::Frame(delta) and presents. A running input replay supplies the deltas. A frame
/// rate the game requests through World::RequestFrameRate is applied after the frame
/// that made it (headless back ends record it but keep their fixed delta).
///
/// The application does not own the world; the world must outlive it. One thread.

#include <memory>
#include <string>

#include "engine/core/World.hpp"

namespace engine {

class PlatformBackend;

enum class ApplicationBackend { Window, Headless, HeadlessRendering };

struct ApplicationSettings {
    ApplicationBackend backend = ApplicationBackend::Window;
    int width = 540;  ///< pixels; portrait by default
    int height = 960;
    bool resizable = true;
    std::string title = "Whirlrun";
    /// Frames per second the loop paces itself to; 0 runs as fast as it can (or as the
    /// vertical sync allows).
    int targetFrameRate = 60;
    bool vsync = true;
    /// With vsync on, present on every n-th display refresh (1: every refresh).
    int vSyncCount = 1;
    /// Seconds per frame of the headless back ends.
    float headlessDelta = 1.0f / 60.0f;
    /// Multisampling of the rendered image (0 or 1: none).
    int msaaSamples = 4;
};

class Application {
public:
    Application(World& world, ApplicationSettings settings = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Makes the window or context and installs the modules. False, with the reason in
    /// the log, when the back end cannot start (no display, no GL); calling it again
    /// after success does nothing.
    bool Initialize();
    bool IsInitialized() const { return backend_ != nullptr; }
    /// A GL renderer is drawing (Window and HeadlessRendering).
    bool IsRendering() const;
    ApplicationBackend Backend() const { return settings_.backend; }

    /// Frames until Quit() or the window closes.
    void Run();
    /// One frame: events, World::Frame, present and pacing. False once the application
    /// should stop.
    bool RunFrame();
    void RunFrames(int count);
    /// Frames until the world's game time has reached `seconds` (at least one frame).
    void RunUntil(double gameSeconds);
    void Quit() { quit_ = true; }
    bool ShouldQuit() const;

    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const { return settings_.targetFrameRate; }
    /// On presents every refresh; off lets the target frame rate pace the loop.
    void SetVSync(bool on);
    bool VSync() const { return settings_.vsync; }
    /// 0 switches vsync off; n waits for every n-th display refresh.
    void SetVSyncCount(int count);
    int VSyncCount() const { return settings_.vsync ? settings_.vSyncCount : 0; }

    /// The last rendered frame as PNG; false (logged) without rendering or on failure.
    bool CaptureScreenshot(const std::string& path);

    World& GetWorld() const { return *world_; }
    const ApplicationSettings& Settings() const { return settings_; }

private:
    float NextDelta();
    void SyncScreenSize();
    void Pace();
    /// Takes over a frame-rate request the game made through its world.
    void ApplyFrameRateRequest();

    World* world_;
    ApplicationSettings settings_;
    std::unique_ptr<PlatformBackend> backend_;
    bool quit_ = false;
    double lastTime_ = 0;
    double nextFrameTime_ = 0;
    uint64_t appliedRequest_ = 0;  // revision of the world's frame-rate request applied
    int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace engine
