#include "HitTargets.hpp"

#include "UiTree.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine::ui {

void HitTargets::Build(Canvas& canvas) {
    targets_.clear();
    UiTreeWalker(canvas).Walk([this](const ElementState& s) {
        if (!s.group.blocksRaycasts) return;
        for (const auto& c : s.object->Components()) {
            Graphic* graphic = As<Graphic>(*c);
            if (!graphic || !graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
            Target t;
            t.graphic = graphic;
            t.rect = s.geometry.rect;
            if (const auto inverse = s.toOutput.Inverse()) {
                t.inverse = *inverse;
                t.invertible = true;
            }
            t.clip = s.clip;
            t.clipped = s.clipped;
            t.interactable = s.group.interactable;
            targets_.push_back(t);
        }
    });
}

void HitTargets::Collect(Canvas& canvas, Vector2 p, std::vector<UiRaycastHit>& out) const {
    // The walk visits in drawing order; what is drawn last is on top.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (it->invertible && it->rect.Contains(it->inverse.Apply(p)))
            out.push_back({it->graphic, &canvas, it->interactable});
    }
}

}  // namespace engine::ui
