/*
 * Combines the opacity, interactability and raycast blocking of nested groups into one effect for
 * an object. EffectOn walks from the object up to its root and lets each enabled group on the way
 * narrow the result.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "ComponentCast.hpp"
#include "UiMath.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha, "0..1, multiplied down the tree");
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Operation("SetAlpha", &CanvasGroup::SetAlpha);
    t.Operation("SetInteractable", &CanvasGroup::SetInteractable);
    t.Operation("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

void CanvasGroup::SetAlpha(float value) {
    alpha = ui::SafeClamp01(value);
}

void CanvasGroup::OnEdited() {
    SetAlpha(alpha);
}

void CanvasGroup::ApplyTo(Effect& effect) const {
    if (!IsEnabled()) return;
    // Clamped again because the field can be set without going through SetAlpha. Two nested groups
    // at 0.5 give 0.25.
    effect.alpha *= ui::SafeClamp01(alpha);
    // A flag turned off by one group cannot be turned back on by another, so the walk's order does
    // not matter.
    effect.interactable = effect.interactable && interactable;
    effect.blocksRaycasts = effect.blocksRaycasts && blocksRaycasts;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const SceneObject& object) {
    Effect effect;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        for (const auto& c : t->Owner().Components())
            if (const CanvasGroup* group = ui::As<CanvasGroup>(*c)) group->ApplyTo(effect);
    return effect;
}

}  // namespace engine
