#pragma once
/// InputEvent: one raw event from a window, a script or a recording. Positions are
/// screen pixels with the origin at the bottom left. A plain value type.

#include <cstdint>
#include <string>

#include "engine/input/Key.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

enum class InputEventType {
    PointerDown,  ///< a mouse button or a finger went down
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    Resize,  ///< the screen changed size: position holds the new width and height
};

enum class PointerDevice { Mouse, Touch };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    PointerDevice device = PointerDevice::Mouse;
    /// Mouse: the button (0 primary). Touch: the finger's id for as long as it is down.
    int pointer = 0;
    Vector2 position;
    Key key = Key::Unknown;

    static InputEvent Press(Vector2 p, PointerDevice d = PointerDevice::Mouse, int id = 0) {
        return {InputEventType::PointerDown, d, id, p, Key::Unknown};
    }
    static InputEvent Move(Vector2 p, PointerDevice d = PointerDevice::Mouse, int id = 0) {
        return {InputEventType::PointerMove, d, id, p, Key::Unknown};
    }
    static InputEvent Release(Vector2 p, PointerDevice d = PointerDevice::Mouse, int id = 0) {
        return {InputEventType::PointerUp, d, id, p, Key::Unknown};
    }
    static InputEvent KeyPress(Key k) {
        return {InputEventType::KeyDown, PointerDevice::Mouse, 0, {}, k};
    }
    static InputEvent KeyRelease(Key k) {
        return {InputEventType::KeyUp, PointerDevice::Mouse, 0, {}, k};
    }
    static InputEvent ScreenResize(int width, int height) {
        return {InputEventType::Resize,
                PointerDevice::Mouse,
                0,
                {static_cast<float>(width), static_cast<float>(height)},
                Key::Unknown};
    }

    friend bool operator==(const InputEvent& a, const InputEvent& b) {
        return a.type == b.type && a.device == b.device && a.pointer == b.pointer &&
               Vector2::ExactlyEqual(a.position, b.position) && a.key == b.key;
    }
};

/// One line of text ("down mouse 0 12.5 40", "key-down Space") and back; the format of
/// recordings. Parse returns false on anything malformed.
std::string FormatInputEvent(const InputEvent& event);
bool ParseInputEvent(const std::string& text, InputEvent& out);

}  // namespace engine
