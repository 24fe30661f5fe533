#pragma once
// The OpenGL entry points of the back end: libepoxy on the desktop, WebGL 2 (the OpenGL
// ES 3.0 API) in the browser, where emscripten provides them and no loader is needed.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Desktop contexts name the window's colour buffer so; ES headers lack the name.
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif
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
