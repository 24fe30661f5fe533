// A GLFW window with an OpenGL 3.3 core context; its events go to the world's Input
// in screen pixels with the origin at the bottom left. In the browser the window is the
// page's canvas with a WebGL 2 context, and the browser calls each frame.

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PlatformBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/KeyMapping.hpp"

#ifdef __EMSCRIPTEN__
#include "BrowserCanvas.hpp"
#endif

namespace engine {
namespace {

int liveWindows = 0;  // GLFW is initialised while any window exists

class GlfwBackend final : public PlatformBackend {
public:
    ~GlfwBackend() override {
#ifdef __EMSCRIPTEN__
        canvas_.reset();
#endif
        if (window_) glfwDestroyWindow(window_);
        if (initialised_ && --liveWindows == 0) glfwTerminate();
    }

    bool Create(const ApplicationSettings& s, bool visible) {
        visible_ = visible;
        glfwSetErrorCallback([](int code, const char* text) {
            Log::Errorf("platform", "GLFW error {}: {}", code, text);
        });
        if (!glfwInit()) {
            Log::Error("platform",
                       "cannot start GLFW (no display? set DISPLAY or run under xvfb-run)");
            return false;
        }
        initialised_ = true;
        ++liveWindows;
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_RESIZABLE, s.resizable ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
        // The renderer multisamples its own image and only copies it into the window, which
        // needs no samples, depth or stencil (a browser would clear them every frame), nor
        // alpha: an opaque canvas is not blended with the page behind it every frame.
        glfwWindowHint(GLFW_SAMPLES, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        glfwWindowHint(GLFW_ALPHA_BITS, 0);
        window_ = glfwCreateWindow(s.width, s.height, s.title.c_str(), nullptr, nullptr);
        if (!window_) {
            Log::Error("platform", "cannot open a window with an OpenGL 3.3 core context");
            return false;
        }
        glfwSetWindowUserPointer(window_, this);
        glfwMakeContextCurrent(window_);
        glfwSwapInterval(s.vsync ? std::max(1, s.vSyncCount) : 0);
        glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
            auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
            const Vector2 p = self->CursorPixels();
            self->queue_.push_back(action == GLFW_PRESS
                                       ? InputEvent::Press(p, PointerDevice::Mouse, button)
                                       : InputEvent::Release(p, PointerDevice::Mouse, button));
        });
        glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) {
            auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
            self->queue_.push_back(InputEvent::Move(self->CursorPixels()));
        });
        glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
            if (action == GLFW_REPEAT) return;
            auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
            const Key k = KeyFromWindowKeyCode(key);
            if (k == Key::Unknown) return;
            self->queue_.push_back(action == GLFW_PRESS ? InputEvent::KeyPress(k)
                                                        : InputEvent::KeyRelease(k));
        });
        glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
            auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
            if (width > 0 && height > 0)
                self->queue_.push_back(InputEvent::ScreenResize(width, height));
        });
#ifdef __EMSCRIPTEN__
        canvas_ = std::make_unique<BrowserCanvas>(queue_);
        canvas_->FitToPage();
#endif
        return true;
    }

    bool HasContext() const override { return true; }
    bool PresentsToWindow() const override { return visible_; }

    void PollEvents(Input& input) override {
        glfwPollEvents();
#ifdef __EMSCRIPTEN__
        canvas_->FitToPage();
#endif
        for (const InputEvent& e : queue_) input.PushEvent(e);
        queue_.clear();
    }

    bool ShouldClose() const override { return glfwWindowShouldClose(window_); }
    void Present() override {
        if (visible_) glfwSwapBuffers(window_);
    }
    void SetSwapInterval(int interval) override {
        glfwMakeContextCurrent(window_);  // the interval belongs to the current context
        glfwSwapInterval(interval);
    }
    void FramebufferSize(int& width, int& height) const override { PixelSize(width, height); }
#ifdef __EMSCRIPTEN__
    bool PacedByHost() const override { return true; }
#endif

private:
    // GLFW reports the cursor in window coordinates from the top left; the screen is in
    // framebuffer pixels from the bottom left (they differ on high-density displays).
    Vector2 CursorPixels() const {
        double x = 0, y = 0;
        glfwGetCursorPos(window_, &x, &y);
        int ww = 1, wh = 1, fw = 1, fh = 1;
        glfwGetWindowSize(window_, &ww, &wh);
        PixelSize(fw, fh);
#ifdef __EMSCRIPTEN__
        ww = fw;  // the browser's GLFW reports the cursor in canvas pixels already
        wh = fh;
#endif
        const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0,
                     sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
        return {static_cast<float>(x * sx), static_cast<float>(fh - y * sy)};
    }

    void PixelSize(int& width, int& height) const {
#ifdef __EMSCRIPTEN__
        canvas_->Size(width, height);  // the canvas is sized by the page, not by GLFW
#else
        glfwGetFramebufferSize(window_, &width, &height);
#endif
    }

    GLFWwindow* window_ = nullptr;
    bool initialised_ = false;
    bool visible_ = true;
    std::vector<InputEvent> queue_;
#ifdef __EMSCRIPTEN__
    std::unique_ptr<BrowserCanvas> canvas_;
#endif
};

}  // namespace

std::unique_ptr<PlatformBackend> CreateGlfwBackend(const ApplicationSettings& settings,
                                                   bool visible) {
    auto backend = std::make_unique<GlfwBackend>();
    if (!backend->Create(settings, visible)) return nullptr;
    return backend;
}

}  // namespace engine
