#include "CanvasCache.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

void CanvasCache::Layout(Canvas& canvas, RectTransform& root) {
    // The snapshot holds the screen, the scaler and the root's fields, so a match also
    // means that driving the root below would write what it already holds.
    if (settled_ && snapshot_.Matches(canvas, root)) return;
    targetsCurrent_ = false;
    if (canvas.IsScreenSpace()) {
        // Driven, so that code reading the root's fields sees the screen it covers.
        const RectGeometry g = root.ResolveAsRoot();
        root.anchorMin = root.anchorMax = Vector2::Zero();
        root.sizeDelta = g.rect.Size();
        root.anchoredPosition = Vector2::Scale(root.pivot, g.rect.Size());
    }
    snapshot_.Record(canvas, root);
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    settled_ = snapshot_.Matches(canvas, root);
}

void CanvasCache::Raycast(Canvas& canvas, Vector2 p, std::vector<UiRaycastHit>& out) {
    if (!targetsCurrent_) {
        targets_.Build(canvas);
        targetsCurrent_ = settled_;
    }
    targets_.Collect(canvas, p, out);
}

}  // namespace engine::ui
