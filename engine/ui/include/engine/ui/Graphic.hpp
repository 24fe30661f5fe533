#pragma once
/// Graphic: the base of everything an interface element draws (Image, RawImage, Text).
/// It needs a RectTransform on its object and fills that rectangle. `color` is the
/// element's own colour; a Button's colour tint multiplies it at draw time without
/// changing the field, so animation clips can drive `color` while a button tints it.
/// Graphics with `raycastTarget` catch the pointer over their rectangle. The object owns
/// the component.

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiGeometry.hpp"

#include <vector>

namespace engine {

class RectTransform;

/// A quad in element space (pivot at the origin, canvas units) before the tree's
/// transforms, groups and tints are applied.
struct UiLocalQuad {
    std::array<Vector2, 4> positions;  ///< counter-clockwise from the bottom left
    std::array<Vector2, 4> uvs;
    Color color = Color::White();
    UiTexture texture;

    /// An axis-aligned quad over `rect` sampling `uv`.
    static UiLocalQuad FromRect(const UiRect& rect, const UiRect& uv, Color color,
                                UiTexture texture);
};

/// What a graphic knows about where it is drawn.
struct UiMeshContext {
    float pixelsPerUnit = 1;  ///< output pixels per canvas unit (for baking text)
};

class Graphic : public Component {
    WHIRL_TYPE(Graphic, Component)

public:
    static void Describe(TypeBuilder<Graphic>& t);

    Color color = Color::White();
    bool raycastTarget = true;

    /// Appends this graphic's quads for the rectangle `rect` (element space).
    virtual void PopulateMesh(const UiRect& rect, const UiMeshContext& context,
                              std::vector<UiLocalQuad>& out) const = 0;

    /// The runtime tint that multiplies `color` (set by buttons; white by default).
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    RectTransform* GetRectTransform() const;

protected:
    Graphic() = default;
    void OnStart() override;

private:
    Color tint_ = Color::White();
};

}  // namespace engine
