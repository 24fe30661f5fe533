/*
 * Drives a World frame by frame on one of three back ends. Initialize picks the back end, gives
 * the renderer its GL context and hooks up pointer targets and the interface. RunFrame then polls
 * events, follows the screen size, advances the world by one delta, presents and paces; Run,
 * RunFrames and RunUntil are loops around it.
 */
#include "engine/platform/Application.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "PlatformBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/InterfaceBridge.hpp"
#include "engine/platform/PointerTargets.hpp"
#include "engine/render/RenderModule.hpp"

namespace engine {
namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Application::Application(World& world, ApplicationSettings settings)
    : world_(&world), settings_(std::move(settings)) {}

Application::~Application() {
    if (!backend_) return;
    // GPU objects go while their context is still current.
    if (RenderModule* render = RenderModule::Find(*world_)) render->UseNullRenderer();
    backend_.reset();
}

bool Application::Initialize() {
    // A repeat call does nothing. RunFrame calls this while there is no back end, so a failed
    // attempt is tried again on the next frame.
    if (backend_) return true;
    switch (settings_.backend) {
        case ApplicationBackend::Window:
            backend_ = CreateGlfwBackend(settings_, true);
            break;
        case ApplicationBackend::Headless:
            backend_ = CreateHeadlessBackend(settings_);
            break;
        case ApplicationBackend::HeadlessRendering:
            backend_ = CreateSurfacelessBackend(settings_);
            // The second choice is a hidden window: it has a context, but its PresentsToWindow is
            // false and its Present swaps nothing.
            if (!backend_) backend_ = CreateGlfwBackend(settings_, false);
            if (!backend_)
                Log::Error("platform",
                           "no offscreen OpenGL context: neither EGL surfaceless nor a hidden "
                           "window works");
            break;
    }
    if (!backend_) return false;

    Input& input = Input::For(*world_);
    RenderModule& render = RenderModule::For(*world_);
    if (backend_->HasContext()) {
        GpuRendererOptions options;
        options.msaaSamples = settings_.msaaSamples;
        options.presentToWindow = backend_->PresentsToWindow();
        if (!render.UseOpenGL(options)) {
            // Dropping the back end returns the application to its uninitialised state, so the
            // destructor has nothing to release.
            backend_.reset();
            return false;
        }
    }
    // A finder installed before this call is kept; physics only fills the gap.
    if (!input.HasTargetFinder()) InstallPhysicsPointerTargets(*world_);
    InstallInterfaceBridge(*world_);
    // Must come before the next line, which hands the stored size to Input. Later changes reach
    // Input as resize events from the back end.
    SyncScreenSize();
    input.SetScreenSize(screenWidth_, screenHeight_);
    lastTime_ = Now();
    nextFrameTime_ = lastTime_;
    return true;
}

bool Application::IsRendering() const {
    const RenderModule* render = RenderModule::Find(*world_);
    return backend_ && render && render->IsDrawing();
}

bool Application::ShouldQuit() const {
    return quit_ || (backend_ && backend_->ShouldClose());
}

void Application::SyncScreenSize() {
    // The settings' size stands unless the back end overwrites it.
    int w = settings_.width, h = settings_.height;
    backend_->FramebufferSize(w, h);
    if (w <= 0 || h <= 0) return;  // minimised: keep the last size
    if (w == screenWidth_ && h == screenHeight_) return;
    screenWidth_ = w;
    screenHeight_ = h;
    RenderModule::For(*world_).SetScreenSize(w, h);
}

float Application::NextDelta() {
    const double now = Now();
    const double measured = now - lastTime_;
    // Moves on even when a replayed or fixed delta is returned, so a later measured delta covers
    // one frame and not the whole replay.
    lastTime_ = now;
    if (const Input* input = Input::Find(*world_)) {
        if (std::optional<float> replayed = input->NextReplayDelta()) return *replayed;
    }
    if (settings_.backend != ApplicationBackend::Window) return settings_.headlessDelta;
    return static_cast<float>(measured);
}

void Application::Pace() {
    // Headless runs go as fast as they can: their time is simulated.
    if (settings_.backend != ApplicationBackend::Window || settings_.targetFrameRate <= 0) return;
    if (backend_->PacedByHost()) return;
    const double period = 1.0 / settings_.targetFrameRate;
    // The deadline advances by whole periods, so a sleep that runs over shortens the next one. At
    // 60 frames per second, a frame done 10 ms after the last deadline sleeps about 6.7 ms.
    nextFrameTime_ += period;
    const double now = Now();
    // After a stall, start counting again instead of rushing to catch up.
    if (nextFrameTime_ < now - period) nextFrameTime_ = now;
    if (nextFrameTime_ > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameTime_ - now));
}

bool Application::RunFrame() {
    if (!backend_ && !Initialize()) return false;
    if (ShouldQuit()) return false;
    backend_->PollEvents(Input::For(*world_));
    SyncScreenSize();
    world_->Frame(NextDelta());
    // Runs after the world's frame, so a request made during it already counts for this frame's
    // present and pacing.
    ApplyFrameRateRequest();
    backend_->Present();
    Pace();
    return !ShouldQuit();
}

void Application::Run() {
    while (RunFrame()) {
    }
}

void Application::RunFrames(int count) {
    for (int i = 0; i < count && RunFrame(); ++i) {
    }
}

void Application::RunUntil(double gameSeconds) {
    do {
        // The margin absorbs rounding: sixty steps of 1/60 may add up to just under 1.0 and would
        // otherwise cost an extra frame. At least one frame runs, even for 0 seconds.
        if (!RunFrame()) return;
    } while (world_->GetTime().time + 1e-6 < gameSeconds);
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    settings_.targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 0;
    nextFrameTime_ = Now();
}

// Turning it off leaves the stored count alone, so a count of 2 comes back as 2 when it is turned
// on again.
void Application::SetVSync(bool on) { SetVSyncCount(on ? std::max(1, settings_.vSyncCount) : 0); }

void Application::SetVSyncCount(int count) {
    settings_.vsync = count > 0;
    if (count > 0) settings_.vSyncCount = count;
    if (backend_) backend_->SetSwapInterval(VSyncCount());
}

void Application::ApplyFrameRateRequest() {
    const FrameRateRequest& request = world_->GetFrameRateRequest();
    // Each revision is applied once, so an old request does not undo a later direct call to
    // SetTargetFrameRate or SetVSyncCount.
    if (request.revision == appliedRequest_) return;
    appliedRequest_ = request.revision;
    SetTargetFrameRate(request.targetFrameRate);
    SetVSyncCount(request.vSyncCount);
}

bool Application::CaptureScreenshot(const std::string& path) {
    return RenderModule::For(*world_).CaptureScreenshot(path);
}

}  // namespace engine
