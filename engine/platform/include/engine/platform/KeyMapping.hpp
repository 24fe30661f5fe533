#pragma once
/// The window's keyboard codes as engine keys. The codes are the window system's
/// (GLFW's, which for printable keys are their US-ASCII characters: backslash is 92);
/// they are plain integers so no window-system type leaves this module.

#include "engine/input/Key.hpp"

namespace engine {

/// The engine key for a window key code; Key::Unknown for keys the engine does not name.
Key KeyFromWindowKeyCode(int code);

}  // namespace engine
