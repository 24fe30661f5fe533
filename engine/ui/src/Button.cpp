/*
 * Turns pointer events into clicks and a colour tint. The pointer handlers only record whether the
 * pointer is down and inside; State derives the button's state from those flags and the enclosing
 * groups each time it is asked. OnUpdate then moves the current tint towards that state's colour
 * and hands it to the graphic. Clicks from the pointer and from wired data both pass through
 * Click, which checks interactability.
 */
#include "engine/ui/Button.hpp"

#include "ComponentCast.hpp"
#include "SetupWarnings.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/CanvasGroup.hpp"

#include <fmt/format.h>

namespace engine {

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic, "empty: the graphic on this object");
    t.Field("transition", &Button::transition);
    t.Field("normalColor", &Button::normalColor);
    t.Field("highlightedColor", &Button::highlightedColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("fadeDuration", &Button::fadeDuration, "seconds of unscaled time");
    t.Field("onClick", &Button::onClick, "calls made on a click, after code listeners");
    t.Operation("Click", &Button::Click);
    t.Operation("SetInteractable", &Button::SetInteractable);
}

bool Button::IsInteractableInHierarchy() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectOn(Owner()).interactable;
}

ButtonState Button::State() const {
    if (!IsInteractableInHierarchy()) return ButtonState::Disabled;
    // A press dragged off the button shows as Normal, and as Pressed again if the pointer returns
    // before the release.
    if (pointerDown_ && pointerInside_) return ButtonState::Pressed;
    if (pointerInside_) return ButtonState::Highlighted;
    return ButtonState::Normal;
}

// Looked up on every call, so a reference that becomes empty falls back to the first graphic on
// this object.
Graphic* Button::TintedGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return ui::Find<Graphic>(Owner());
}

Color Button::TargetTint() const {
    if (transition == ButtonTransition::None) return Color::White();
    switch (State()) {
        case ButtonState::Normal:
            return normalColor;
        case ButtonState::Highlighted:
            return highlightedColor;
        case ButtonState::Pressed:
            return pressedColor;
        case ButtonState::Disabled:
            return disabledColor;
    }
    return normalColor;
}

// Does nothing while the button is disabled or inside a non-interactable group, even when called
// from code or data.
void Button::Click() {
    if (IsInteractableInHierarchy())
        onClick.RaiseFrom(fmt::format("Button on '{}'", Owner().Name()));
}

void Button::OnPointerDown(const PointerEventData&) {
    pointerDown_ = true;
}
void Button::OnPointerUp(const PointerEventData&) {
    pointerDown_ = false;
}
void Button::OnPointerClick(const PointerEventData&) {
    Click();
}
void Button::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
}
void Button::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
}

void Button::OnStart() {
    ui::WarnIfUnreachable(*this);
}

void Button::OnEnabled() {
    // Takes the state's colour at once, so a newly enabled button does not fade in from a stale
    // tint.
    tint_ = TargetTint();
    if (Graphic* g = TintedGraphic()) g->SetTint(tint_);
}

// Clears both flags so that a press or hover cut short here cannot show after re-enabling. White
// is the neutral tint, since drawing multiplies it into the graphic's own colour.
void Button::OnDisabled() {
    pointerDown_ = pointerInside_ = false;
    tint_ = Color::White();
    if (Graphic* g = TintedGraphic()) g->SetTint(tint_);
}

void Button::OnUpdate() {
    const Color target = TargetTint();
    // Zero or negative durations switch instantly, which also keeps the division below away from
    // zero.
    if (fadeDuration <= 0) {
        tint_ = target;
    } else {
        // Linear fade: any channel crosses the whole 0..1 range in fadeDuration.
        const float step = GetTime().unscaledDeltaTime / fadeDuration;
        // With fadeDuration 0.1 and a 0.02 second frame the step is 0.2, so a channel going from 1
        // to 0.5 passes 0.8 and 0.6 and stops at 0.5.
        tint_ = {Mathf::MoveTowards(tint_.r, target.r, step),
                 Mathf::MoveTowards(tint_.g, target.g, step),
                 Mathf::MoveTowards(tint_.b, target.b, step),
                 Mathf::MoveTowards(tint_.a, target.a, step)};
    }
    if (Graphic* g = TintedGraphic()) g->SetTint(tint_);
}

}  // namespace engine
