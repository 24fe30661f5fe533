#pragma once
/// Text layout: breaks a UTF-8 string into lines (at '\n' and, when wrapping, between
/// words, or inside a word too long for a line) and places each character's pen position
/// on its baseline inside a rectangle according to the alignment. Pure computation over
/// the shared fonts (Font.hpp); all values are canvas units in the rectangle's space.

#include "engine/math/Vector2.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/UiGeometry.hpp"

#include <string_view>
#include <vector>

namespace engine {

struct TextSettings {
    float fontSize = 24;
    FontStyle style = FontStyle::Regular;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;  ///< multiplies the font's line height
    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

struct PlacedGlyph {
    char32_t character = 0;
    Vector2 origin;  ///< pen position on the baseline
    int line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  ///< visible characters (spaces and breaks left out)
    std::vector<float> lineWidths;
    std::vector<float> lineStarts;  ///< x of each line's first pen position
    float width = 0;                ///< the widest line
    float height = 0;               ///< lines times line height
};

/// Lays out `text` in `rect`; wraps at the rectangle's width when `settings.wrap`.
TextLayoutResult LayoutText(std::string_view text, const TextSettings& settings,
                            const UiRect& rect);
/// Width and height the text needs: unwrapped width, and the height when wrapped at
/// `wrapWidth` (pass a huge width for none).
Vector2 MeasureText(std::string_view text, const TextSettings& settings, float wrapWidth);

}  // namespace engine
