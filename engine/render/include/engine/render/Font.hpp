#pragma once
/// Font: a TrueType face baked into a texture atlas (Latin-1 and a few symbols) for
/// DrawList::AddText. Measuring works headless; the atlas is an ordinary Texture2D the
/// renderer uploads on first use. The engine's own faces (DejaVu Sans, regular and bold)
/// belong to each world's render module (RenderModule::Builtins()); other fonts are owned
/// by whoever loads them. Sizes are in pixels (the height from descent to ascent).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/render/Rect.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class Font final : public Asset {
    WHIRL_TYPE(Font, Asset)

public:
    static void Describe(TypeBuilder<Font>& t);

    struct Glyph {
        uint32_t codepoint = 0;
        Rect uv;            ///< in the atlas, y up
        Rect quad;          ///< at the baked size, relative to the pen on the baseline
        float advance = 0;  ///< at the baked size
    };

    Font();
    ~Font() override;

    /// Bakes the face at `bakePixelHeight`; false, with an error naming the file, when
    /// the file is missing or not a font (the font then draws nothing).
    bool LoadFromFile(const std::string& path, float bakePixelHeight = 64.0f);
    bool IsLoaded() const { return !glyphs_.empty(); }
    const std::string& SourcePath() const { return sourcePath_; }

    float Ascent(float pixelSize) const { return ascent_ * pixelSize; }
    /// Negative: below the baseline.
    float Descent(float pixelSize) const { return descent_ * pixelSize; }
    /// Baseline to baseline.
    float LineHeight(float pixelSize) const { return lineHeight_ * pixelSize; }
    /// Width of one line of UTF-8 text (invalid bytes count as '?').
    float MeasureWidth(std::string_view utf8, float pixelSize) const;
    /// The glyph, or the one for '?' when the face lacks it; null when not loaded.
    const Glyph* FindGlyph(uint32_t codepoint) const;
    /// Extra advance between two glyphs, at `pixelSize`.
    float Kerning(uint32_t left, uint32_t right, float pixelSize) const;
    float BakedPixelHeight() const { return bakeHeight_; }
    Texture2D& Atlas() { return atlas_; }
    const Texture2D& Atlas() const { return atlas_; }

    /// Decodes one code point and advances `i`; malformed input gives '?' and one byte.
    static uint32_t NextCodepoint(std::string_view utf8, size_t& i);

private:
    struct Face;
    std::unique_ptr<Face> face_;
    std::string sourcePath_;
    Texture2D atlas_;
    std::vector<Glyph> glyphs_;  // sorted by code point
    float bakeHeight_ = 64;
    // Metrics as fractions of the pixel size.
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
};

}  // namespace engine
