#pragma once
// The OpenGL entry points of the back end: libepoxy on the desktop, WebGL 2 (the OpenGL
// ES 3.0 API) in the browser, where emscripten provides them and no loader is needed.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

/// True for a desktop OpenGL context, false for OpenGL ES (and WebGL).
inline bool IsDesktopContext() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

/// The current context's version as major * 10 + minor (33 for 3.3).
inline int ContextVersion() {
#ifdef __EMSCRIPTEN__
    return 30;  // WebGL 2 is OpenGL ES 3.0
#else
    return epoxy_gl_version();
#endif
}

}  // namespace engine::gl
