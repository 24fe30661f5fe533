#pragma once
/// Text: a UTF-8 string drawn in the shared regular or bold face (Font.hpp) inside the
/// element's rectangle: aligned upper/middle/lower by left/centre/right, wrapped at the
/// rectangle's width unless `wrap` is off (then lines run past it). `fontSize` is the em
/// size in canvas units. Glyphs are baked at the size they cover on screen, so text stays
/// sharp under any canvas scale. Its preferred layout width is the widest unwrapped line;
/// its preferred height is what the lines need at the current width. `color` starts near
/// black. The object owns the component.

#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/TextLayout.hpp"

#include <memory>
#include <string>

namespace engine {

namespace ui {
struct TextCache;
}

class Text final : public Graphic, public LayoutSizeSource {
    WHIRL_TYPE(Text, Graphic)

public:
    static void Describe(TypeBuilder<Text>& t);
    Text();
    ~Text() override;

    std::string text;
    float fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1;

    void SetText(const std::string& value) { text = value; }
    TextSettings Settings() const;
    /// The layout in the current rectangle (element space).
    TextLayoutResult Layout() const;

    void PopulateMesh(const UiRect& rect, const UiMeshContext& context,
                      std::vector<UiLocalQuad>& out) const override;
    float PreferredSize(UiAxis axis) const override;

private:
    // Measurements and glyph quads of the last settings seen, so that unchanged text
    // costs a comparison per pass instead of a layout.
    mutable std::unique_ptr<ui::TextCache> cache_;
};

}  // namespace engine
