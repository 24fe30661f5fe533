/*
 * Converts events to and from one line of text for recordings. The two directions mirror each
 * other: a leading word picks the kind of event, and keys go by their names in the enum table, not
 * by number. A change to one side must be matched in the other, or saved recordings stop loading.
 */
#include "engine/input/InputEvent.hpp"

#include <fmt/format.h>

#include <sstream>

namespace engine {
namespace {

const char* PointerWord(InputEventType t) {
    switch (t) {
        case InputEventType::PointerDown:
            return "down";
        case InputEventType::PointerMove:
            return "move";
        case InputEventType::PointerUp:
            return "up";
        default:
            return "";
    }
}

std::string_view KeyName(Key k) {
    const EnumEntry* e = EnumTraits<Key>::Get().FindByValue(static_cast<int64_t>(k));
    return e ? e->name : "Unknown";
}

}  // namespace

std::string FormatInputEvent(const InputEvent& e) {
    switch (e.type) {
        // A touch move by finger 3 to (270, 480.25) becomes "move touch 3 270 480.25".
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp:
            // 9 significant digits round-trip every float exactly.
            return fmt::format("{} {} {} {:.9g} {:.9g}", PointerWord(e.type),
                               e.device == PointerDevice::Touch ? "touch" : "mouse", e.pointer,
                               e.position.x, e.position.y);
        case InputEventType::KeyDown:
            return fmt::format("key-down {}", KeyName(e.key));
        case InputEventType::KeyUp:
            return fmt::format("key-up {}", KeyName(e.key));
        case InputEventType::Resize:
            // The size travels in position as floats but is written as whole pixels, which the
            // parser requires.
            return fmt::format("resize {} {}", static_cast<int>(e.position.x),
                               static_cast<int>(e.position.y));
    }
    return {};
}

bool ParseInputEvent(const std::string& text, InputEvent& out) {
    std::istringstream in(text);
    std::string word;
    // Extraction skips leading blanks, which matters because Load passes the text with the space
    // after the frame number still on it.
    if (!(in >> word)) return false;
    // Filled in locally and copied to out only at the end, so a failed parse leaves the caller's
    // event untouched.
    InputEvent e;
    if (word == "down" || word == "move" || word == "up") {
        e.type = word == "down"   ? InputEventType::PointerDown
                 : word == "move" ? InputEventType::PointerMove
                                  : InputEventType::PointerUp;
        std::string device;
        if (!(in >> device >> e.pointer >> e.position.x >> e.position.y)) return false;
        if (device != "mouse" && device != "touch") return false;
        e.device = device == "touch" ? PointerDevice::Touch : PointerDevice::Mouse;
    } else if (word == "key-down" || word == "key-up") {
        e.type = word == "key-down" ? InputEventType::KeyDown : InputEventType::KeyUp;
        std::string name;
        if (!(in >> name)) return false;
        const EnumEntry* entry = EnumTraits<Key>::Get().FindByName(name);
        if (!entry) return false;
        e.key = static_cast<Key>(entry->value);
    } else if (word == "resize") {
        e.type = InputEventType::Resize;
        int w = 0, h = 0;
        // A zero or negative side is refused, so "resize 0 960" fails here and never reaches the
        // clamp in SetScreenSize.
        if (!(in >> w >> h) || w <= 0 || h <= 0) return false;
        e.position = {static_cast<float>(w), static_cast<float>(h)};
    } else {
        return false;
    }
    std::string rest;
    if (in >> rest) return false;  // trailing words: not a line we wrote
    out = e;
    return true;
}

}  // namespace engine
