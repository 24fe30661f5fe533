/*
 * Turns a string and its style fields into glyph quads and preferred sizes, and caches both
 * because layout and drawing ask for them repeatedly. The fields pass through Settings, whose
 * result goes to the layout functions and also serves as part of the cache key. PopulateMesh lays
 * the text out, bakes its glyphs in the shared atlas and keeps the quads, while PreferredSize goes
 * through Measure. Both caches compare the atlas generation, so a change there makes them start
 * again.
 */
#include "engine/ui/Text.hpp"

#include "ComponentCast.hpp"
#include "GlyphAtlas.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace ui {

// Each cached result is stored beside the inputs it came from and is valid only while all of them
// still match.
struct TextCache {
    struct Measured {
        std::string text;
        TextSettings settings;
        float wrapWidth = 0;
        uint64_t generation = 0;
        Vector2 size;
    };
    // Two slots, because the width query and the height query use different wrap widths and would
    // evict each other from one.
    Measured unwrapped, wrapped;

    // Glyph quads in element space; the colour is applied as they are copied out.
    std::string meshText;
    TextSettings meshSettings;
    UiRect meshRect;
    float meshPixelsPerUnit = 0;
    uint64_t meshGeneration = 0;  // 0: nothing cached
    std::vector<UiLocalQuad> quads;
};

}  // namespace ui

namespace {

/// Anything that changes the faces or drops baked glyphs moves the atlas generation on.
uint64_t FontGeneration() {
    return ui::GlyphAtlas::Shared().Generation();
}

Vector2 Measure(ui::TextCache::Measured& slot, const std::string& text,
                const TextSettings& settings, float wrapWidth) {
    const uint64_t generation = FontGeneration();
    // An infinite wrap width equals itself, so unwrapped text can hit the cache too.
    if (slot.generation != generation || slot.settings != settings || slot.wrapWidth != wrapWidth ||
        slot.text != text) {
        slot.size = MeasureText(text, settings, wrapWidth);
        slot.text = text;
        slot.settings = settings;
        slot.wrapWidth = wrapWidth;
        slot.generation = generation;
    }
    return slot.size;
}

bool SameRect(const UiRect& a, const UiRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void Text::Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text, "UTF-8");
    t.Field("fontSize", &Text::fontSize, "em size, canvas units");
    t.Field("alignment", &Text::alignment);
    t.Field("bold", &Text::bold);
    t.Field("wrap", &Text::wrap, "break lines at the rectangle's width");
    t.Field("lineSpacing", &Text::lineSpacing, "multiplies the line height");
    t.Operation("SetText", &Text::SetText);
}

// The cache is allocated here, so the const methods can dereference it without a check.
Text::Text() : cache_(std::make_unique<ui::TextCache>()) {
    color = Color{0.1f, 0.1f, 0.1f, 1};
}

Text::~Text() = default;

TextSettings Text::Settings() const {
    TextSettings s;
    // A negative size becomes 0, for which PopulateMesh emits nothing.
    s.fontSize = Mathf::Max(fontSize, 0.0f);
    s.style = bold ? FontStyle::Bold : FontStyle::Regular;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    return s;
}

TextLayoutResult Text::Layout() const {
    const RectTransform* rt = GetRectTransform();
    return LayoutText(text, Settings(), rt ? rt->Rect() : UiRect{});
}

void Text::PopulateMesh(const UiRect& rect, const UiMeshContext& context,
                        std::vector<UiLocalQuad>& out) const {
    const TextSettings settings = Settings();
    if (text.empty() || settings.fontSize <= 0) return;
    ui::TextCache& cache = *cache_;
    // The rectangle's position counts as well as its size, because the cached quads already
    // include it. Colour is left out of the key, so tinting text costs no new layout.
    if (cache.meshGeneration != FontGeneration() || cache.meshText != text ||
        cache.meshSettings != settings || !SameRect(cache.meshRect, rect) ||
        cache.meshPixelsPerUnit != context.pixelsPerUnit) {
        // Read before the first glyph is requested, so that the comparison after the loop notices
        // a generation change caused by baking.
        const uint64_t generation = FontGeneration();
        cache.quads.clear();
        const TextLayoutResult layout = LayoutText(text, settings, rect);
        // Bake at the size the text covers on screen so that it stays sharp; quads are
        // then scaled back from baked pixels to canvas units.
        const int pixelSize =
            static_cast<int>(std::lround(settings.fontSize * context.pixelsPerUnit));
        // With fontSize 14 and 1.5 pixels per unit the size is 21, and if the atlas allows that,
        // unitsPerPixel is 14 / 21, so a glyph 12 pixels wide covers 8 units. Above the atlas
        // maximum the glyph is baked at the maximum and stretched. The lower bound of 1 keeps the
        // division below from dividing by zero.
        const int baked = std::clamp(pixelSize, 1, ui::GlyphAtlas::kMaxPixelSize);
        const float unitsPerPixel = settings.fontSize / static_cast<float>(baked);
        ui::GlyphAtlas& atlas = ui::GlyphAtlas::Shared();
        for (const PlacedGlyph& g : layout.glyphs) {
            const ui::BakedGlyph* found = atlas.Get(settings.style, g.character, baked);
            // A glyph without an image adds no quad; its neighbours stay in place because their
            // origins come from the layout.
            if (!found || found->imageId == 0) continue;
            const ui::BakedGlyph glyph = *found;
            const float left = g.origin.x + glyph.left * unitsPerPixel;
            const float top = g.origin.y + glyph.top * unitsPerPixel;
            // The y axis points up, so the box starts at the glyph's bottom edge, one height below
            // its top.
            const UiRect box{left, top - glyph.height * unitsPerPixel, glyph.width * unitsPerPixel,
                             glyph.height * unitsPerPixel};
            cache.quads.push_back(
                UiLocalQuad::FromRect(box, glyph.uv, color, UiTexture::FromImage(glyph.imageId)));
        }
        cache.meshText = text;
        cache.meshSettings = settings;
        cache.meshRect = rect;
        cache.meshPixelsPerUnit = context.pixelsPerUnit;
        // Baking may have started the atlas over, leaving the first quads stale: then keep
        // nothing (the draw list is rebuilt over the fresh atlas, and so is this).
        cache.meshGeneration = FontGeneration() == generation ? generation : 0;
    }
    // Each quad is copied, so the tint never reaches the cache, and appended after whatever the
    // caller already has in out.
    for (UiLocalQuad q : cache.quads) {
        q.color = color;
        out.push_back(q);
    }
}

float Text::PreferredSize(UiAxis axis) const {
    const TextSettings settings = Settings();
    // The preferred width ignores wrapping, and the constant infinite width keeps this slot valid
    // while the rectangle is resized.
    if (axis == UiAxis::Horizontal)
        return Measure(cache_->unwrapped, text, settings, Mathf::Infinity).x;
    const RectTransform* rt = GetRectTransform();
    // Wrapped height depends on the rectangle's current width, so the width has to be settled
    // before the vertical size is asked for.
    const float width = rt && settings.wrap ? rt->Rect().width : Mathf::Infinity;
    return Measure(cache_->wrapped, text, settings, width).y;
}

}  // namespace engine
