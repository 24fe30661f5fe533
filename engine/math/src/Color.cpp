/*
 * Converts colours between hex text, float channels in 0 to 1, and bytes.
 */
#include "engine/math/Color.hpp"

#include <cmath>

namespace engine {

namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

std::uint8_t ToByte(float channel) {
    // Clamping first keeps the result within a byte. Rounding to nearest turns 0.5 into 127.5 and
    // then 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    // Both accepted lengths are even, so text[i + 1] below stays in range.
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    // Alpha stays at 1 when only six digits are given.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const std::optional<int> high = HexDigit(text[i]);
        const std::optional<int> low = HexDigit(text[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        // For "80" this is 8 * 16 + 0 = 128, then about 0.502.
        channels[i / 2] = static_cast<float>(*high * 16 + *low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color32 Color32::FromColor(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

}  // namespace engine
