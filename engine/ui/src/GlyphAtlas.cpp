/*
 * Bakes glyph bitmaps on first request and packs them into shared texture pages. Get looks in the
 * cache, then calls Bake, which asks Place for room on a shelf, rasterises the glyph and copies it
 * into the page. When no page has room, Reset empties them all, so a pointer returned by Get holds
 * only while the generation stays the same.
 */
#include "GlyphAtlas.hpp"

#include "FontFace.hpp"
#include "UiImages.hpp"

#include <algorithm>
#include <cstring>

namespace engine::ui {

namespace {

constexpr int kPadding = 1;  // empty texels around each glyph so bilinear sampling never bleeds

uint64_t Key(FontStyle style, char32_t character, int pixelSize) {
    // Character, pixel size and style occupy separate bits: a code point needs 21 of the low 24,
    // and Get clamps the size before it is packed above them.
    return (static_cast<uint64_t>(style) << 40) | (static_cast<uint64_t>(pixelSize) << 24) |
           static_cast<uint64_t>(character);
}

}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

const UiImage* GlyphAtlas::FindPage(uint32_t id) const {
    for (const Page& p : pages_)
        if (p.image->id == id) return p.image.get();
    return nullptr;
}

void GlyphAtlas::Reset() {
    glyphs_.clear();
    for (Page& p : pages_) {
        std::fill(p.image->pixels.begin(), p.image->pixels.end(), uint8_t{0});
        // The image id survives a reset, so the version is what shows that the pixels changed.
        ++p.image->version;
        p.cursorX = p.cursorY = p.shelfHeight = 0;
    }
    ++generation_;
}

bool GlyphAtlas::Place(int width, int height, Page*& page, int& x, int& y) {
    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    // Rejecting oversized glyphs first also bounds the recursion below: whatever passes is certain
    // to fit a fresh page.
    if (w > kPageSize || h > kPageSize) return false;
    for (Page& p : pages_) {
        // With the cursor at 1000, a padded width of 30 would end at 1030, past 1024, so the glyph
        // opens a shelf above the tallest one placed so far.
        if (p.cursorX + w > kPageSize) {  // next shelf
            p.cursorY += p.shelfHeight;
            p.cursorX = 0;
            p.shelfHeight = 0;
        }
        if (p.cursorY + h > kPageSize) continue;
        x = p.cursorX + kPadding;
        y = p.cursorY + kPadding;
        p.cursorX += w;
        p.shelfHeight = std::max(p.shelfHeight, h);
        page = &p;
        return true;
    }
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    Page fresh;
    fresh.image = std::make_unique<UiImage>();
    fresh.image->id = NextImageId();
    fresh.image->width = fresh.image->height = kPageSize;
    fresh.image->format = UiPixelFormat::Alpha8;
    fresh.image->pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
    pages_.push_back(std::move(fresh));
    return Place(width, height, page, x, y);
}

BakedGlyph GlyphAtlas::Bake(FontStyle style, char32_t character, int pixelSize) {
    // Dereferences the face unchecked; Get has already returned null for a style that is not
    // loaded.
    const FontFace& face = *UiFonts::Get(style).Face();
    const int glyph = face.GlyphFor(character);
    const float scale = face.emScale * static_cast<float>(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    BakedGlyph baked;
    const int w = x1 - x0, h = y1 - y0;
    // Blank glyphs such as a space keep imageId 0 and take no room, yet Get still caches them.
    if (w <= 0 || h <= 0) return baked;

    Page* page = nullptr;
    int px = 0, py = 0;
    if (!Place(w, h, page, px, py)) {
        // Full: start over. Glyphs handed out before now are stale; callers watch the
        // generation and rebuild.
        Reset();
        // On emptied pages this fails only for a glyph larger than a page, which is then treated
        // as blank.
        if (!Place(w, h, page, px, py)) return baked;
    }
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_MakeGlyphBitmap(&face.info, bitmap.data(), w, h, w, scale, scale, glyph);
    // stb writes rows top down; atlas rows go bottom up (row 0 is v = 0).
    UiImage& image = *page->image;
    for (int row = 0; row < h; ++row) {
        const size_t dst =
            static_cast<size_t>(py + (h - 1 - row)) * kPageSize + static_cast<size_t>(px);
        std::memcpy(&image.pixels[dst], &bitmap[static_cast<size_t>(row) * static_cast<size_t>(w)],
                    static_cast<size_t>(w));
    }
    ++image.version;

    const float size = static_cast<float>(kPageSize);
    baked.imageId = image.id;
    baked.uv = {static_cast<float>(px) / size, static_cast<float>(py) / size,
                static_cast<float>(w) / size, static_cast<float>(h) / size};
    baked.left = static_cast<float>(x0);
    // stb's y axis points down, so a y0 of -12 means the top edge lies 12 pixels above the
    // baseline.
    baked.top = static_cast<float>(-y0);
    baked.width = static_cast<float>(w);
    baked.height = static_cast<float>(h);
    return baked;
}

const BakedGlyph* GlyphAtlas::Get(FontStyle style, char32_t character, int pixelSize) {
    if (!UiFonts::Get(style).IsLoaded()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const uint64_t key = Key(style, character, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    const BakedGlyph baked = Bake(style, character, pixelSize);
    // Stored only after Bake returns, because Bake may clear the map. Later insertions do not move
    // the entry, so the pointer lasts until the next Reset.
    return &(glyphs_[key] = baked);
}

}  // namespace engine::ui
