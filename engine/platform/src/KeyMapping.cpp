/*
 * Translates GLFW key codes into engine keys: letters, digits and F1 to F12 by arithmetic on their
 * contiguous codes, the others by a search through a small table.
 */
#include "engine/platform/KeyMapping.hpp"

#include <GLFW/glfw3.h>

#include <utility>

namespace engine {
namespace {

// Keys whose codes are not part of a contiguous run.
constexpr std::pair<int, Key> kSingleKeys[] = {
    {GLFW_KEY_SPACE, Key::Space},
    {GLFW_KEY_ENTER, Key::Enter},
    {GLFW_KEY_KP_ENTER, Key::Enter},
    {GLFW_KEY_ESCAPE, Key::Escape},
    {GLFW_KEY_BACKSPACE, Key::Backspace},
    {GLFW_KEY_TAB, Key::Tab},
    {GLFW_KEY_LEFT, Key::Left},
    {GLFW_KEY_RIGHT, Key::Right},
    {GLFW_KEY_UP, Key::Up},
    {GLFW_KEY_DOWN, Key::Down},
    {GLFW_KEY_LEFT_SHIFT, Key::LeftShift},
    {GLFW_KEY_RIGHT_SHIFT, Key::RightShift},
    {GLFW_KEY_LEFT_CONTROL, Key::LeftControl},
    {GLFW_KEY_RIGHT_CONTROL, Key::RightControl},
    {GLFW_KEY_LEFT_ALT, Key::LeftAlt},
    {GLFW_KEY_RIGHT_ALT, Key::RightAlt},
    {GLFW_KEY_BACKSLASH, Key::Backslash},
    {GLFW_KEY_SLASH, Key::Slash},
    {GLFW_KEY_COMMA, Key::Comma},
    {GLFW_KEY_PERIOD, Key::Period},
    {GLFW_KEY_SEMICOLON, Key::Semicolon},
    {GLFW_KEY_APOSTROPHE, Key::Apostrophe},
    {GLFW_KEY_MINUS, Key::Minus},
    {GLFW_KEY_EQUAL, Key::Equal},
    {GLFW_KEY_LEFT_BRACKET, Key::LeftBracket},
    {GLFW_KEY_RIGHT_BRACKET, Key::RightBracket},
    {GLFW_KEY_GRAVE_ACCENT, Key::GraveAccent},
};

// Relies on the Key enumerators following GLFW's order without gaps: F3 is two codes after F1, so
// it becomes the value two after Key::F1. Reordering Key would break this silently.
Key Offset(Key first, int steps) { return static_cast<Key>(static_cast<int>(first) + steps); }

}  // namespace

Key KeyFromWindowKeyCode(int code) {
    if (code >= GLFW_KEY_A && code <= GLFW_KEY_Z) return Offset(Key::A, code - GLFW_KEY_A);
    if (code >= GLFW_KEY_0 && code <= GLFW_KEY_9) return Offset(Key::Digit0, code - GLFW_KEY_0);
    if (code >= GLFW_KEY_F1 && code <= GLFW_KEY_F12) return Offset(Key::F1, code - GLFW_KEY_F1);
    // Both Enter keys give Key::Enter. Codes absent from the table, such as the keypad digits or
    // GLFW's own unknown key, -1, end as Key::Unknown, which the window's key callback drops.
    for (const auto& [glfw, key] : kSingleKeys)
        if (glfw == code) return key;
    return Key::Unknown;
}

}  // namespace engine
