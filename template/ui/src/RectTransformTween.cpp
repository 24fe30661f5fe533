#include "template/ui/RectTransformTween.hpp"

#include "engine/math/MathUtil.hpp"

namespace Mirefold {

using engine::Vector2;

void RectTransformTween::Describe(engine::TypeBuilder<RectTransformTween>& t) {
    t.Field("transitionDuration", &RectTransformTween::transitionDuration, "seconds for a full slide");
    t.Field("hidePosition", &RectTransformTween::hidePosition, "anchored position when hidden");
    t.Field("showByDefault", &RectTransformTween::showByDefault);
    t.Field("container", &RectTransformTween::container, "the panel that slides");
    t.Operation("Show", &RectTransformTween::Show);
    t.Operation("Hide", &RectTransformTween::Hide);
    t.Operation("ShowImmediately", &RectTransformTween::ShowImmediately);
    t.Operation("HideImmediately", &RectTransformTween::HideImmediately);
}

void RectTransformTween::OnCreate() {
    if (showByDefault)
        ShowImmediately();
    else
        HideImmediately();
}

void RectTransformTween::Place(float t) {
    if (container) container->anchoredPosition = Vector2::Lerp(Vector2::Zero(), hidePosition, t);
}

void RectTransformTween::StartSlide(float target) {
    animationCr.Stop();
    targetNormalizedTime = target;
    animationCr = StartRoutine(AnimationCR());
}

void RectTransformTween::Show() { StartSlide(0); }
void RectTransformTween::Hide() { StartSlide(1); }

// The start tests look only at where the panel stands, not where it is sent: a Show on
// a shown panel announces a start of hiding, steps one frame towards hidden and comes
// straight back.
engine::Routine RectTransformTween::AnimationCR() {
    if (normalizedTime == 1) onStartShow.Invoke();
    if (normalizedTime == 0) onStartHide.Invoke();
    const float direction = engine::Mathf::Sign(targetNormalizedTime - normalizedTime);
    while (engine::Mathf::Sign(targetNormalizedTime - normalizedTime) == direction) {
        co_await engine::NextFrame();
        normalizedTime += DeltaTime() * direction / transitionDuration;
        Place(normalizedTime);  // Lerp clamps to [0, 1]
    }
    normalizedTime = targetNormalizedTime;
    Place(normalizedTime);
    if (normalizedTime == 1) onEndHide.Invoke();
    if (normalizedTime == 0) onEndShow.Invoke();
}

void RectTransformTween::ShowImmediately() {
    animationCr.Stop();
    normalizedTime = 0;
    Place(0);
}

void RectTransformTween::HideImmediately() {
    animationCr.Stop();
    normalizedTime = 1;
    Place(1);
}

}  // namespace Mirefold
