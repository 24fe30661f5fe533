#pragma once
/// RectTransform: the 2D layout of an interface element. It sits beside the object's
/// Transform and owns the element's position and size inside its parent's rectangle;
/// the Transform's local rotation and scale still turn and scale the element about its
/// pivot, while its local position is ignored. The object owns the component.
///
/// The anchors are two points in the parent rectangle (0,0 its bottom-left corner, 1,1
/// its top-right). Where they coincide the element keeps the size `sizeDelta`; where they
/// differ the element stretches with the parent and `sizeDelta` is added to the span
/// between them. `anchoredPosition` places the pivot relative to the anchors' reference
/// point (the anchors interpolated by the pivot). Every length is in canvas units; a
/// screen canvas converts them to pixels with its scale factor.
///
/// The root of an element tree is the topmost object with a RectTransform whose parent
/// has none. On a screen canvas the root is sized to the screen by the canvas (its
/// anchors, anchoredPosition and sizeDelta are driven); otherwise it keeps its own size
/// and sits with its pivot at its object's origin. An object without a RectTransform under
/// a canvas is not laid out, drawn or hit, and neither are its children.
///
/// All fields are described, so animation clips and data files can drive them directly;
/// every rectangle query recomputes from the current fields.

#include "engine/core/Component.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/ui/UiGeometry.hpp"

#include <array>
#include <optional>

namespace engine {

class Canvas;
class ContentSizeFitter;
class LayoutGroup;
class LayoutRebuilder;

/// The resolved geometry of one element.
struct RectGeometry {
    UiRect rect;         ///< relative to the element's pivot, canvas units
    Matrix4x4 toCanvas;  ///< element space (pivot at the origin) to canvas space
};

class RectTransform final : public Component {
    WHIRL_TYPE(RectTransform, Component)

public:
    static void Describe(TypeBuilder<RectTransform>& t);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    /// The rectangle relative to the pivot: x = -pivot.x * width, and so on.
    UiRect Rect() const { return Resolve().rect; }
    Vector2 Size() const { return Rect().Size(); }
    /// The rectangle in canvas space (its axis-aligned bounds when turned).
    UiRect CanvasRect() const;
    /// Element space to canvas space, and the rectangle, in one walk up the tree.
    RectGeometry Resolve() const;

    /// Corners bottom-left, bottom-right, top-right, top-left: screen pixels (z = 0) on a
    /// screen canvas; world coordinates on a world canvas; canvas space without a canvas.
    std::array<Vector3, 4> WorldCorners() const;
    /// The pixel bounds of the element on a screen canvas; empty on world canvases, which
    /// need a camera to reach the screen.
    std::optional<UiRect> ScreenRect() const;
    /// A screen pixel in element space (relative to the pivot); empty off screen canvases
    /// or when the element is scaled to nothing.
    std::optional<Vector2> ScreenPointToLocal(Vector2 screenPixels) const;
    bool ContainsScreenPoint(Vector2 screenPixels) const;

    /// Sets the size along one axis, keeping the anchors: sizeDelta becomes the size less
    /// the anchors' span of the parent.
    void SetSizeWithCurrentAnchors(UiAxis axis, float size);
    /// Stretches over the whole parent rectangle with no margin.
    void StretchToParent();

    /// The Canvas on the root of this element's tree; null when the root has none.
    Canvas* GetCanvas() const;
    /// The RectTransform of the parent object, or null at a root.
    RectTransform* ParentRect() const;

    /// Geometry of a child given its parent's rectangle and matrix (no tree walk).
    RectGeometry ResolveIn(const RectGeometry& parent) const;
    /// Geometry of this element as the root of its tree.
    RectGeometry ResolveAsRoot() const;

private:
    friend class LayoutRebuilder;
    float layoutPreferred_[2] = {0, 0};  // scratch of the last layout pass
    float layoutFlexible_[2] = {0, 0};
    // What a pass's measuring found on the object, for its applying along the same axis
    // right after; not read outside a pass (the components may be gone by then).
    LayoutGroup* layoutGroup_ = nullptr;
    const ContentSizeFitter* layoutFitter_ = nullptr;
};

}  // namespace engine
