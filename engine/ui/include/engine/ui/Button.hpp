#pragma once
/// Button: raises `onClick` when the pointer is pressed and released over it (or over a
/// child without a click handler of its own) while it is interactable — first the code
/// listeners, then the calls wired in data (WiredEvent.hpp) — and tints its
/// target graphic by state: normal, highlighted (pointer over it), pressed (held down
/// and still over it) or disabled (not interactable itself, or inside a group that is
/// not). The tint multiplies the graphic's own colour at draw time and fades over
/// `fadeDuration` seconds of unscaled time. The object owns the component; listeners
/// are not owned (see Event.hpp).

#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/WiredEvent.hpp"

#include <functional>

namespace engine {

enum class ButtonTransition { None, ColorTint };
enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button final : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PointerEnterHandler,
                     public PointerExitHandler {
    WHIRL_TYPE(Button, Component)

public:
    static void Describe(TypeBuilder<Button>& t);

    bool interactable = true;
    Ref<Graphic> targetGraphic;  ///< empty: the first graphic on this object
    ButtonTransition transition = ButtonTransition::ColorTint;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  ///< seconds, unscaled; 0 switches at once

    WiredEvent<> onClick;

    template <typename T>
    void AddClickListener(T* target, void (T::*method)()) {
        onClick.Add(target, method);
    }
    void AddClickListener(HandlerKey key, std::function<void()> handler) {
        onClick.Add(key, std::move(handler));
    }

    /// For wired calls ("SetInteractable"): a used-up button switching itself off.
    void SetInteractable(bool value) { interactable = value; }
    /// Raises onClick as a tap would: only when interactable in the hierarchy. A wired
    /// call may run this as the operation "Click".
    void Click();
    /// Interactable itself and in every enclosing group, and active and enabled.
    bool IsInteractableInHierarchy() const;
    ButtonState State() const;
    /// The graphic tinted: `targetGraphic`, else the first graphic on this object.
    Graphic* TintedGraphic() const;

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;
    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;

protected:
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    Color TargetTint() const;

    bool pointerDown_ = false;
    bool pointerInside_ = false;
    Color tint_ = Color::White();
};

}  // namespace engine

WHIRL_ENUM(engine::ButtonTransition, {"None", engine::ButtonTransition::None},
           {"ColorTint", engine::ButtonTransition::ColorTint})
