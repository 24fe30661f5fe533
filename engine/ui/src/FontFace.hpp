#pragma once
// A loaded TrueType face: the file's bytes (stb_truetype reads them in place, so they
// live as long as the face) and the metrics every measurement needs. Advances and kerning
// are cached: text is measured and laid out several times a frame, and a kerning lookup
// through the font's positioning tables costs far more than the rest of the layout.

#include <stb_truetype.h>

#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace engine::ui {

struct FontFace {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0;                         // font units to canvas units at em size 1
    int ascent = 0, descent = 0, lineGap = 0;  // font units; descent is negative
    int fallbackGlyph = 0;                     // '?' for characters the face lacks
    std::array<int, 256> latinGlyphs{};        // glyph indices of U+0000..U+00FF

    /// The glyph drawn for a character (the fallback when the face has none).
    int GlyphFor(char32_t character) const {
        if (character < latinGlyphs.size()) {
            const int g = latinGlyphs[character];
            return g ? g : fallbackGlyph;
        }
        const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(character));
        return g ? g : fallbackGlyph;
    }

    /// Advance of a character in font units.
    int AdvanceUnits(char32_t character) const {
        if (character < kDense) {
            int& cached = denseAdvances_[character];
            if (cached == kUnknown) cached = LookUpAdvance(character);
            return cached;
        }
        const auto it = advances_.find(character);
        if (it != advances_.end()) return it->second;
        return advances_.emplace(character, LookUpAdvance(character)).first->second;
    }

    /// Kerning between a pair in font units.
    int KerningUnits(char32_t left, char32_t right) const {
        if (left < kDense && right < kDense) {
            if (denseKerning_.empty()) denseKerning_.assign(kDense * kDense, kUnknownKerning);
            int16_t& cached = denseKerning_[left * kDense + right];
            if (cached == kUnknownKerning)
                cached = static_cast<int16_t>(LookUpKerning(left, right));
            return cached;
        }
        const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
        const auto it = kerning_.find(key);
        if (it != kerning_.end()) return it->second;
        return kerning_.emplace(key, LookUpKerning(left, right)).first->second;
    }

private:
    // ASCII and Latin-1, the characters nearly all text uses, sit in flat tables.
    static constexpr char32_t kDense = 256;
    static constexpr int kUnknown = -1;
    static constexpr int16_t kUnknownKerning = std::numeric_limits<int16_t>::min();

    int LookUpAdvance(char32_t character) const {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, GlyphFor(character), &advance, &bearing);
        return advance;
    }
    int LookUpKerning(char32_t left, char32_t right) const {
        return stbtt_GetGlyphKernAdvance(&info, GlyphFor(left), GlyphFor(right));
    }

    mutable std::array<int, kDense> denseAdvances_ = MakeUnknown();
    mutable std::vector<int16_t> denseKerning_;
    mutable std::unordered_map<char32_t, int> advances_;
    mutable std::unordered_map<uint64_t, int> kerning_;

    static std::array<int, kDense> MakeUnknown() {
        std::array<int, kDense> a;
        a.fill(kUnknown);
        return a;
    }
};

}  // namespace engine::ui
