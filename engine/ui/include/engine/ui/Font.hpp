#pragma once
/// Fonts for interface text: a regular and a bold TrueType face (DejaVu Sans unless set
/// otherwise), loaded once per process on first use and kept for the whole run. A face
/// whose file is missing or unreadable is reported once in the log and then measures as
/// empty and draws no glyphs; nothing else fails. Sizes are em sizes in canvas units, and
/// every measurement comes back in the same units. Single-threaded, like the engine.
///
/// Glyphs are baked on demand into shared atlas images (see UiDrawList.hpp), at the pixel
/// size they are drawn at; any character the face has can be drawn (ASCII, Latin-1 and
/// beyond), and one it lacks draws as '?'.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class FontStyle { Regular, Bold };

struct UiFontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

namespace ui {
struct FontFace;
}

class UiFont {
public:
    explicit UiFont(std::string path);
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    bool IsLoaded() const;
    const std::string& Path() const { return path_; }

    /// Height above the baseline reached by the tallest glyphs (positive).
    float Ascent(float size) const;
    /// Depth below the baseline reached by the lowest glyphs (positive).
    float Descent(float size) const;
    /// Baseline to baseline with single spacing.
    float LineHeight(float size) const;
    /// Pen advance of one character, without kerning.
    float Advance(char32_t character, float size) const;
    /// Extra advance between a pair (usually negative or zero).
    float Kerning(char32_t left, char32_t right, float size) const;
    /// Width of the widest line of a UTF-8 string, kerning included.
    float MeasureWidth(std::string_view utf8, float size) const;

    /// The face behind the font; null when not loaded. For the glyph baker.
    const ui::FontFace* Face() const { return face_.get(); }

private:
    std::string path_;
    std::unique_ptr<ui::FontFace> face_;
};

class UiFonts {
public:
    /// The face for a style, loading it on first use.
    static const UiFont& Get(FontStyle style);
    /// Replaces the font files (tools, tests); faces reload on next use and baked glyphs
    /// are dropped.
    static void SetFiles(UiFontFiles files);
    static const UiFontFiles& Files();
};

/// Decodes one UTF-8 character at `index` and moves past it; malformed bytes give
/// U+FFFD and advance by one.
char32_t DecodeUtf8(std::string_view text, size_t& index);

}  // namespace engine
