/*
 * Turns anchors, pivot and sizes into a rectangle around the element's own pivot and a matrix from
 * there to canvas space. Resolve climbs to the root and composes the matrices on the way back,
 * keeping no cache, so a changed field shows in the next call and each query costs a walk up the
 * tree. Queries for world or screen positions then apply the canvas's output matrix, and the
 * screen ones return an empty result unless the canvas is in screen space.
 */
#include "engine/ui/RectTransform.hpp"

#include "ComponentCast.hpp"
#include "UiMath.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin, "bottom-left anchor, 0..1 of the parent");
    t.Field("anchorMax", &RectTransform::anchorMax, "top-right anchor, 0..1 of the parent");
    t.Field("pivot", &RectTransform::pivot, "0..1 of the element's own rectangle");
    t.Field("anchoredPosition", &RectTransform::anchoredPosition, "canvas units");
    t.Field("sizeDelta", &RectTransform::sizeDelta, "canvas units added to the anchors' span");
}

namespace {

// The pivot is the local origin: size 100 by 40 with pivot 0.5 on both axes starts at (-50, -20).
UiRect AroundPivot(Vector2 pivot, Vector2 size) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace

// Along x, take a parent spanning 0 to 200, anchors 0.25 and 0.75, sizeDelta 20, pivot 0.5 and
// anchoredPosition 5. The anchors span 50 to 150, the size is 120, the pivot lands at 105 and the
// element covers 45 to 165.
RectGeometry RectTransform::ResolveIn(const RectGeometry& parent) const {
    const Vector2 lo = parent.rect.PointAt(anchorMin);
    const Vector2 hi = parent.rect.PointAt(anchorMax);
    const Vector2 span = hi - lo;
    const Vector2 size = span + sizeDelta;
    const Vector2 pivotInParent = lo + Vector2::Scale(span, pivot) + anchoredPosition;
    const Transform& t = Owner().GetTransform();
    RectGeometry g;
    g.rect = AroundPivot(pivot, size);
    // Only rotation and scale are taken from the Transform; the position comes from the anchors.
    g.toCanvas = parent.toCanvas * Matrix4x4::TRS({pivotInParent.x, pivotInParent.y, 0},
                                                  t.LocalRotation(), t.LocalScale());
    return g;
}

// A root's anchors and anchoredPosition play no part. On a screen canvas sizeDelta is ignored as
// well: 1920 pixels at scale 2 give a width of 960 units.
RectGeometry RectTransform::ResolveAsRoot() const {
    RectGeometry g;
    const Canvas* canvas = ui::Find<Canvas>(Owner());
    if (canvas && canvas->IsScreenSpace()) {
        // Canvas space starts at the screen's bottom-left corner, so the root's pivot sits
        // at pivot * size from there.
        const Vector2 size = canvas->ScreenSizePixels() / canvas->ScaleFactor();
        g.rect = AroundPivot(pivot, size);
        const Vector2 at = Vector2::Scale(pivot, size);
        g.toCanvas = Matrix4x4::Translate({at.x, at.y, 0});
    } else {
        g.rect = AroundPivot(pivot, sizeDelta);
    }
    return g;
}

RectGeometry RectTransform::Resolve() const {
    const RectTransform* parent = ParentRect();
    return parent ? ResolveIn(parent->Resolve()) : ResolveAsRoot();
}

// A parent object without a RectTransform ends the chain, so the element below it resolves as a
// root.
RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = Owner().GetTransform().Parent();
    return parent ? ui::Find<RectTransform>(parent->Owner()) : nullptr;
}

// Only the topmost element is asked for a Canvas; one placed further down the tree is not
// returned.
Canvas* RectTransform::GetCanvas() const {
    const RectTransform* root = this;
    while (const RectTransform* up = root->ParentRect()) root = up;
    return ui::Find<Canvas>(root->Owner());
}

UiRect RectTransform::CanvasRect() const {
    const RectGeometry g = Resolve();
    return ui::MappedBounds(ui::Affine2::From(g.toCanvas), g.rect);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const RectGeometry g = Resolve();
    const Canvas* canvas = GetCanvas();
    const Matrix4x4 toOutput = canvas ? canvas->CanvasToOutput() * g.toCanvas : g.toCanvas;
    std::array<Vector3, 4> out;
    const auto corners = ui::Corners(g.rect);
    for (size_t i = 0; i < 4; ++i)
        out[i] = toOutput.MultiplyPoint3x4({corners[i].x, corners[i].y, 0});
    return out;
}

std::optional<UiRect> RectTransform::ScreenRect() const {
    const Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsScreenSpace()) return std::nullopt;
    const RectGeometry g = Resolve();
    return ui::MappedBounds(ui::Affine2::From(canvas->CanvasToOutput() * g.toCanvas), g.rect);
}

std::optional<Vector2> RectTransform::ScreenPointToLocal(Vector2 screenPixels) const {
    const Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsScreenSpace()) return std::nullopt;
    const auto inverse = ui::Affine2::From(canvas->CanvasToOutput() * Resolve().toCanvas).Inverse();
    // There is no inverse when the matrix flattens the element, for example at zero scale.
    if (!inverse) return std::nullopt;
    return inverse->Apply(screenPixels);
}

// Testing in local space keeps the hit area exact for rotated elements, where screen bounds would
// be too large.
bool RectTransform::ContainsScreenPoint(Vector2 screenPixels) const {
    const auto local = ScreenPointToLocal(screenPixels);
    return local && Rect().Contains(*local);
}

// Solves the size formula of ResolveIn for sizeDelta: for size 150 in a parent of 200 with anchors
// 0 and 1 it stores -50. Without a parent the size is stored as it is.
void RectTransform::SetSizeWithCurrentAnchors(UiAxis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? parent->Rect().Size()[i] : 0;
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

// Leaves the pivot alone, since with no offset and no extra size the element matches its parent
// for any pivot.
void RectTransform::StretchToParent() {
    anchorMin = Vector2::Zero();
    anchorMax = Vector2::One();
    anchoredPosition = Vector2::Zero();
    sizeDelta = Vector2::Zero();
}

}  // namespace engine
