#pragma once
// Glyphs baked on demand at the pixel size they are drawn at, packed in shelves into
// Alpha8 pages shared by every world in the process. When the pages are full the atlas
// starts over (its generation grows) and whoever was assembling quads from it rebuilds.

#include "engine/ui/Font.hpp"
#include "engine/ui/UiDrawList.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::ui {

struct BakedGlyph {
    uint32_t imageId = 0;  // 0: nothing to draw (a blank glyph)
    UiRect uv;
    // Bitmap placement in pixels of the baked size: left edge right of the pen, top edge
    // above the baseline, and the bitmap's size.
    float left = 0, top = 0, width = 0, height = 0;
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;
    static constexpr int kMaxPixelSize = 160;

    static GlyphAtlas& Shared();

    /// The glyph of `character` in `style` baked at `pixelSize` (clamped to 1..kMaxPixelSize);
    /// null when the style's face is not loaded.
    const BakedGlyph* Get(FontStyle style, char32_t character, int pixelSize);
    const UiImage* FindPage(uint32_t id) const;
    uint64_t Generation() const { return generation_; }
    /// Forgets every glyph and clears the pages (their ids stay, their versions grow).
    void Reset();
    int PageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        std::unique_ptr<UiImage> image;
        int cursorX = 0, cursorY = 0, shelfHeight = 0;
    };
    bool Place(int width, int height, Page*& page, int& x, int& y);
    BakedGlyph Bake(FontStyle style, char32_t character, int pixelSize);

    std::vector<Page> pages_;
    std::unordered_map<uint64_t, BakedGlyph> glyphs_;
    uint64_t generation_ = 1;
};

}  // namespace engine::ui
