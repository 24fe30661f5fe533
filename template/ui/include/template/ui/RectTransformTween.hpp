#pragma once
/// RectTransformTween: shows and hides a panel by sliding its anchored position between
/// (0, 0) (shown) and `hidePosition` (hidden) over `transitionDuration` seconds of game
/// time (one frame when it is 0). Every Show or Hide replaces a running slide, starting
/// from where it stands.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/ui/RectTransform.hpp"
#include "template/ui/IUIVisibilityController.hpp"

namespace Mirefold {

class RectTransformTween : public engine::Component, public IUIVisibilityController {
    WHIRL_TYPE(RectTransformTween, engine::Component)

public:
    static void Describe(engine::TypeBuilder<RectTransformTween>& t);

    float transitionDuration = 0.3f;
    engine::Vector2 hidePosition;
    bool showByDefault = false;
    engine::Ref<engine::RectTransform> container;
    /// Kept for editors; the slide moves linearly and does not consult it.
    engine::AnimationCurve transitionCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;
    SubscriptionEvent& GetOnStartShowEvent() override { return onStartShow; }
    SubscriptionEvent& GetOnEndShowEvent() override { return onEndShow; }
    SubscriptionEvent& GetOnStartHideEvent() override { return onStartHide; }
    SubscriptionEvent& GetOnEndHideEvent() override { return onEndHide; }
    /// 0 = shown, 1 = hidden, in between while sliding.
    float NormalizedTime() const { return normalizedTime; }

protected:
    void OnCreate() override;

private:
    void StartSlide(float target);
    void Place(float t);
    /// Where one frame's step in `direction` takes the panel from `from`.
    float Advance(float from, float direction) const;
    engine::Routine AnimationCR();

    SubscriptionEvent onStartShow, onEndShow, onStartHide, onEndHide;
    engine::RoutineHandle animationCr;
    float normalizedTime = 0;
    float targetNormalizedTime = 0;
    uint32_t slide_ = 0;  // counts slides and immediate placements; the latest one rules
};

}  // namespace Mirefold
