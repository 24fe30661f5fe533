/*
 * Loads a TrueType file, draws a fixed set of characters into one texture and answers questions
 * about glyphs, kerning and text width from the result. LoadFromFile has to succeed first; it
 * fills a glyph table sorted by code point, which FindGlyph searches. Glyph sizes are kept in
 * pixels at the baked height, and the functions that take a pixel size scale them by its ratio to
 * that height. NextCodepoint decodes UTF-8 and is shared by measuring and drawing, so both split a
 * string alike.
 */
#include "engine/render/Font.hpp"

#include "engine/core/Log.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;

// Latin-1 and the symbols interfaces commonly print.
struct CodeRange {
    // Both ends are included, hence the + 1 wherever a range is counted.
    uint32_t first, last;
};
constexpr CodeRange kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0xFF},     {0x2013, 0x2014}, {0x2018, 0x201D},
    {0x2022, 0x2022}, {0x2026, 0x2026}, {0x20AC, 0x20AC}, {0x2190, 0x2193},
    {0x2605, 0x2606}, {0x2665, 0x2665}, {0x2713, 0x2713}, {0x2715, 0x2715},
};

}  // namespace

struct Font::Face {
    // stb_truetype keeps a pointer into these bytes and reads them again for kerning and glyph
    // lookups, so they must live as long as the info.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to pixels at the baked size
};

void Font::Describe(TypeBuilder<Font>&) {}

Font::Font() : face_(std::make_unique<Face>()) {}
Font::~Font() = default;

bool Font::LoadFromFile(const std::string& path, float bakePixelHeight) {
    // Cleared before anything can fail, so a failed reload does not leave the previous font's
    // glyphs behind.
    glyphs_.clear();
    sourcePath_ = path;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Errorf("render", "font '{}': cannot open the file", path);
        return false;
    }
    face_->bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const unsigned char* data = face_->bytes.data();
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (face_->bytes.size() < 12 || offset < 0 || !stbtt_InitFont(&face_->info, data, offset)) {
        Log::Errorf("render", "font '{}': not a TrueType font", path);
        return false;
    }
    bakeHeight_ = std::clamp(bakePixelHeight, 8.0f, 128.0f);
    face_->scale = stbtt_ScaleForPixelHeight(&face_->info, bakeHeight_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    // Makes the line metrics fractions of the text size. If ascent minus descent is 2400 units,
    // the scale at 48 pixels is 0.02 and an ascent of 1900 becomes 1900 * 0.02 / 48, about 0.79.
    const float perPixel = face_->scale / bakeHeight_;
    ascent_ = static_cast<float>(ascent) * perPixel;
    descent_ = static_cast<float>(descent) * perPixel;
    // The descent is negative below the baseline, so subtracting it adds its depth.
    lineHeight_ = static_cast<float>(ascent - descent + gap) * perPixel;

    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasSize * kAtlasSize));
    stbtt_pack_context pack;
    // Padding keeps neighbours out of each other's mipmaps.
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 4, nullptr)) {
        Log::Errorf("render", "font '{}': cannot start the atlas", path);
        return false;
    }
    std::vector<stbtt_packedchar> packed;
    std::vector<stbtt_pack_range> ranges;
    size_t total = 0;
    for (const CodeRange& r : kRanges) total += r.last - r.first + 1;
    // Sized in full before the ranges take pointers into it; growing it later would leave those
    // pointers dangling.
    packed.resize(total);
    size_t at = 0;
    for (const CodeRange& r : kRanges) {
        stbtt_pack_range range{};
        range.font_size = bakeHeight_;
        range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        range.num_chars = static_cast<int>(r.last - r.first + 1);
        range.chardata_for_range = packed.data() + at;
        at += static_cast<size_t>(range.num_chars);
        ranges.push_back(range);
    }
    const int fitted =
        stbtt_PackFontRanges(&pack, data, 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    // A partial fit is not fatal: the font loads with the glyphs that found room.
    if (!fitted) Log::Warningf("render", "font '{}': some glyphs did not fit the atlas", path);

    // The atlas rows go bottom-up like every texture here; stb writes top-down.
    atlas_.Resize(kAtlasSize, kAtlasSize);
    std::vector<Color32> pixels(coverage.size());
    for (int y = 0; y < kAtlasSize; ++y) {
        // Row 0 of the texture comes from row 1023 of the coverage. The coverage goes into alpha
        // over white, so the vertex colour alone tints the text.
        const unsigned char* row =
            coverage.data() + static_cast<size_t>((kAtlasSize - 1 - y) * kAtlasSize);
        for (int x = 0; x < kAtlasSize; ++x)
            pixels[static_cast<size_t>(y * kAtlasSize + x)] = {255, 255, 255, row[x]};
    }
    atlas_.SetPixels(std::move(pixels));
    atlas_.mipmaps = true;
    atlas_.filter = TextureFilter::Trilinear;

    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    at = 0;
    for (const CodeRange& r : kRanges) {
        // The packed index advances with the code point, even for a skipped glyph, because both
        // are stepped in the loop header. Otherwise later glyphs would get their neighbours' data.
        for (uint32_t cp = r.first; cp <= r.last; ++cp, ++at) {
            const stbtt_packedchar& p = packed[at];
            // Skip code points the face does not have (they would all draw its box glyph).
            if (cp > 0x7E && stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp)) == 0)
                continue;
            Glyph g;
            g.codepoint = cp;
            g.advance = p.xadvance;
            // stb's offsets are y-down from the baseline; ours go up.
            g.quad = Rect{p.xoff, -p.yoff2, p.xoff2 - p.xoff, p.yoff2 - p.yoff};
            g.uv =
                Rect{static_cast<float>(p.x0) * inv, 1.0f - static_cast<float>(p.y1) * inv,
                     static_cast<float>(p.x1 - p.x0) * inv, static_cast<float>(p.y1 - p.y0) * inv};
            glyphs_.push_back(g);
        }
    }
    // FindGlyph's binary search depends on this order, however the ranges above are listed.
    std::sort(glyphs_.begin(), glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    return true;
}

const Font::Glyph* Font::FindGlyph(uint32_t codepoint) const {
    auto find = [this](uint32_t cp) -> const Glyph* {
        auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                                   [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
        return it != glyphs_.end() && it->codepoint == cp ? &*it : nullptr;
    };
    if (const Glyph* g = find(codepoint)) return g;
    // Characters outside the table are shown as a question mark. The result is null when that is
    // absent too, as before a font is loaded, so callers must check.
    return find('?');
}

float Font::Kerning(uint32_t left, uint32_t right, float pixelSize) const {
    if (!IsLoaded()) return 0;
    const int k = stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left),
                                                static_cast<int>(right));
    // From font units to pixels at the baked size, then to the requested size: -100 units at scale
    // 0.02, baked at 48 and used at 24, give -1 pixel.
    return static_cast<float>(k) * face_->scale * (pixelSize / bakeHeight_);
}

float Font::MeasureWidth(std::string_view utf8, float pixelSize) const {
    if (!IsLoaded()) return 0;
    const float scale = pixelSize / bakeHeight_;
    float width = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        const Glyph* g = FindGlyph(cp);
        if (!g) continue;
        // Kerning is applied between characters that have a glyph; skipped ones do not become the
        // previous character.
        if (previous) width += Kerning(previous, cp, pixelSize);
        previous = cp;
        width += g->advance * scale;
    }
    return width;
}

// Requires i to be inside the string and always moves it forward by at least one byte, so loops
// over malformed text end.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int length = b0 < 0x80           ? 1
                 : (b0 >> 5) == 0x6  ? 2
                 : (b0 >> 4) == 0xE  ? 3
                 : (b0 >> 3) == 0x1E ? 4
                                     : 0;
    if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
        ++i;
        return '?';
    }
    // The mask drops the length bits of the lead byte. For C3 A9 the length is 2, so 0xC3 & 0x1F =
    // 3, and the next byte makes it 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = length == 1 ? b0 : b0 & (0xFFu >> (length + 1));
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b >> 6) != 0x2) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh
            // and a plain letter there is not lost.
            ++i;
            return '?';
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += static_cast<size_t>(length);
    return cp;
}

}  // namespace engine
