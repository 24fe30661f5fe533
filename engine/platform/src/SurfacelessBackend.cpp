// Offscreen GL with no window system at all: EGL on Mesa's surfaceless platform. The
// renderer draws into its own framebuffer objects, so no surface is needed. A browser
// has no such thing: there the offscreen context is a hidden canvas (the GLFW back end).

#include "PlatformBackend.hpp"

#ifdef __EMSCRIPTEN__

namespace engine {

std::unique_ptr<PlatformBackend> CreateSurfacelessBackend(const ApplicationSettings&) {
    return nullptr;
}

}  // namespace engine

#else

#include <epoxy/egl.h>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

class SurfacelessBackend final : public PlatformBackend {
public:
    explicit SurfacelessBackend(const ApplicationSettings& s)
        : width_(s.width), height_(s.height) {}
    ~SurfacelessBackend() override {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
            // The display is shared by every context of the process; it stays initialised.
        }
    }

    bool Create() {
        if (!epoxy_has_egl()) return false;
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!extensions || !epoxy_extension_in_string(extensions, "EGL_MESA_platform_surfaceless"))
            return false;
        display_ =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configAttributes, &config, 1, &count);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            3,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context_ = eglCreateContext(display_, count > 0 ? config : EGL_NO_CONFIG_KHR,
                                    EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) return false;
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }

    bool HasContext() const override { return true; }
    void FramebufferSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }

private:
    int width_, height_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<PlatformBackend> CreateSurfacelessBackend(const ApplicationSettings& settings) {
    auto backend = std::make_unique<SurfacelessBackend>(settings);
    if (!backend->Create()) return nullptr;
    return backend;
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
