/*
 * Breaks text into lines and places its glyphs in a rectangle, or only measures it. Both entry
 * points decode the UTF-8 into code points and hand them to LineBreaker, so measured and drawn
 * text break by the same rules. LayoutText then aligns the block vertically and each line
 * horizontally, and walks a pen along the line with the same advances and kerning that gave its
 * width. The y axis points up, so later lines have smaller baselines.
 */
#include "engine/ui/TextLayout.hpp"

#include <algorithm>

namespace engine {

namespace {

// Lines may run this far past the wrap width before breaking, so that text sized to its
// own preferred width never wraps its last word through rounding.
constexpr float kWrapSlack = 0.01f;

struct Line {
    size_t begin = 0, end = 0;  // characters [begin, end), trailing spaces excluded
    float width = 0;
};

// Keeps references to the characters and the font, so both must outlive it.
class LineBreaker {
public:
    LineBreaker(const std::vector<char32_t>& chars, const UiFont& font, float size)
        : chars_(chars), font_(font), size_(size) {}

    float Width(size_t begin, size_t end) const {
        float pen = 0;
        for (size_t i = begin; i < end; ++i) {
            // The first character gets no kerning against the one before it, which belongs to
            // another line.
            if (i > begin) pen += font_.Kerning(chars_[i - 1], chars_[i], size_);
            pen += font_.Advance(chars_[i], size_);
        }
        return pen;
    }

    // With advances of 10, no kerning and a width of 45, "ab cde" overflows at d (50). The break
    // goes back to index 3, the first line is trimmed to "ab" with width 20, and the second starts
    // at c.
    std::vector<Line> Break(bool wrap, float maxWidth) const {
        std::vector<Line> lines;
        size_t lineBegin = 0, i = 0;
        float pen = 0;
        // Ends the line before end and starts the next one at next. The width is measured again
        // because pen may include the trailing spaces trimmed here.
        const auto close = [&](size_t end, size_t next) {
            size_t trimmed = end;
            while (trimmed > lineBegin && chars_[trimmed - 1] == U' ') --trimmed;
            lines.push_back({lineBegin, trimmed, Width(lineBegin, trimmed)});
            lineBegin = i = next;
            pen = 0;
        };
        while (i < chars_.size()) {
            const char32_t c = chars_[i];
            if (c == U'\n') {
                close(i, i + 1);
                continue;
            }
            float next = pen + font_.Advance(c, size_);
            if (i > lineBegin) next += font_.Kerning(chars_[i - 1], c, size_);
            // A space never forces a break; it may hang over the edge and is trimmed later.
            // Requiring i > lineBegin puts at least one character on each line, so even a width of
            // 0 makes progress.
            if (wrap && c != U' ' && i > lineBegin && next > maxWidth + kWrapSlack) {
                size_t space = i;
                while (space > lineBegin && chars_[space - 1] != U' ') --space;
                if (space > lineBegin) {
                    // Break after the last space; the word moves to the next line.
                    close(space, space);
                } else {
                    close(i, i);  // one word longer than the line: break inside it
                }
                while (i < chars_.size() && chars_[i] == U' ') lineBegin = ++i;
                // Looks at the character again as part of the new line, with the pen back at 0.
                continue;
            }
            pen = next;
            ++i;
        }
        // A final newline opens one more empty line, so "a\n" has two. The emptiness test comes
        // before back(), which needs at least one character.
        if (lineBegin < chars_.size() || lines.empty() || chars_.back() == U'\n')
            close(chars_.size(), chars_.size());
        return lines;
    }

private:
    const std::vector<char32_t>& chars_;
    const UiFont& font_;
    float size_;
};

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> chars;
    chars.reserve(text.size());
    // DecodeUtf8 moves i forward itself, hence no increment in the loop header.
    for (size_t i = 0; i < text.size();) chars.push_back(DecodeUtf8(text, i));
    return chars;
}

}  // namespace

TextLayoutResult LayoutText(std::string_view text, const TextSettings& settings,
                            const UiRect& rect) {
    TextLayoutResult result;
    // Empty text has no lines and no height, whereas Break would return one empty line.
    if (text.empty()) return result;
    const UiFont& font = UiFonts::Get(settings.style);
    const float size = settings.fontSize;
    const std::vector<char32_t> chars = Decode(text);
    const LineBreaker breaker(chars, font, size);
    const std::vector<Line> lines = breaker.Break(settings.wrap, rect.width);

    const float lineHeight = font.LineHeight(size) * settings.lineSpacing;
    // With ascent 12, descent 4 and a line height of 20, the spare 4 is split evenly and the
    // baseline lies 2 + 12 = 14 below the line's top.
    const float ascent = font.Ascent(size), descent = font.Descent(size);
    result.height = lineHeight * static_cast<float>(lines.size());
    // The factor is the share of the free height left above the block: a rectangle 100 high with
    // 40 of text and factor 0.5 starts the block 30 below its top. Text taller than the rectangle
    // makes the free height negative and spills over.
    const float blockTop =
        rect.YMax() - (rect.height - result.height) * VerticalFactorFromTop(settings.alignment);
    // Each line's glyph extent sits centred in its line box.
    const float baselineFromTop = (lineHeight - (ascent + descent)) * 0.5f + ascent;
    const float hf = HorizontalFactor(settings.alignment);

    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float startX = rect.x + (rect.width - line.width) * hf;
        const float baseline = blockTop - static_cast<float>(l) * lineHeight - baselineFromTop;
        result.lineWidths.push_back(line.width);
        result.lineStarts.push_back(startX);
        result.width = std::max(result.width, line.width);
        float pen = startX;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) pen += font.Kerning(chars[i - 1], chars[i], size);
            // Spaces yield no glyph but still move the pen.
            if (chars[i] != U' ')
                result.glyphs.push_back({chars[i], {pen, baseline}, static_cast<int>(l)});
            pen += font.Advance(chars[i], size);
        }
    }
    return result;
}

Vector2 MeasureText(std::string_view text, const TextSettings& settings, float wrapWidth) {
    if (text.empty()) return {};
    const UiFont& font = UiFonts::Get(settings.style);
    const std::vector<char32_t> chars = Decode(text);
    const LineBreaker breaker(chars, font, settings.fontSize);
    float width = 0;
    // The width comes from breaking at newlines only, and wrapWidth affects just the line count.
    // Text 100 wide that wraps into two lines at 60 still reports 100, with the height of two
    // lines.
    for (const Line& line : breaker.Break(false, 0)) width = std::max(width, line.width);
    const size_t lineCount = breaker.Break(settings.wrap, wrapWidth).size();
    const float lineHeight = font.LineHeight(settings.fontSize) * settings.lineSpacing;
    return {width, lineHeight * static_cast<float>(lineCount)};
}

}  // namespace engine
