#include "template/ui/RectTransformTween.hpp"

#include "engine/math/MathUtil.hpp"

#include <cmath>

namespace Mirefold {

using engine::Vector2;

void RectTransformTween::Describe(engine::TypeBuilder<RectTransformTween>& t) {
    t.Field("transitionDuration", &RectTransformTween::transitionDuration, "seconds for a full slide; 0: one frame")
        .Range(0, 3600);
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

// A listener of a start event may start another slide, or place the panel at once,
// inside this slide's first step, before its handle is known: the newer call wins, and
// the slide it interrupted ends there.
void RectTransformTween::StartSlide(float target) {
    animationCr.Stop();
    targetNormalizedTime = target;
    const uint32_t slide = ++slide_;
    engine::RoutineHandle started = StartRoutine(AnimationCR());
    if (slide == slide_) animationCr = started;
}

// A duration that is not positive (or not a number) ends the slide on its first frame,
// whatever that frame's time step: dividing by it, even a step of 0 (time scale 0),
// would leave the panel at NaN for good.
float RectTransformTween::Advance(float from, float direction) const {
    if (!(transitionDuration > 0)) return from + 2 * direction;
    const float step = DeltaTime() * direction / transitionDuration;
    return std::isfinite(step) ? from + step : from + 2 * direction;
}

void RectTransformTween::Show() { StartSlide(0); }
void RectTransformTween::Hide() { StartSlide(1); }

// The start tests look only at where the panel stands, not where it is sent: a Show on
// a shown panel announces a start of hiding, steps one frame towards hidden and comes
// straight back.
engine::Routine RectTransformTween::AnimationCR() {
    const uint32_t slide = slide_;
    if (normalizedTime == 1) onStartShow.Invoke();
    if (normalizedTime == 0) onStartHide.Invoke();
    if (slide != slide_) co_return;
    const float direction = engine::Mathf::Sign(targetNormalizedTime - normalizedTime);
    while (engine::Mathf::Sign(targetNormalizedTime - normalizedTime) == direction) {
        co_await engine::NextFrame();
        normalizedTime = Advance(normalizedTime, direction);
        Place(normalizedTime);  // Lerp clamps to [0, 1]
    }
    normalizedTime = targetNormalizedTime;
    Place(normalizedTime);
    if (normalizedTime == 1) onEndHide.Invoke();
    if (normalizedTime == 0) onEndShow.Invoke();
}

void RectTransformTween::ShowImmediately() {
    animationCr.Stop();
    ++slide_;
    normalizedTime = 0;
    Place(0);
}

void RectTransformTween::HideImmediately() {
    animationCr.Stop();
    ++slide_;
    normalizedTime = 1;
    Place(1);
}

}  // namespace Mirefold
