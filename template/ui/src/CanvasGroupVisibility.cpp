#include "template/ui/CanvasGroupVisibility.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/math/MathUtil.hpp"

#include <limits>

namespace Mirefold {

void CanvasGroupVisibility::Describe(engine::TypeBuilder<CanvasGroupVisibility>& t) {
    t.Field("_Container", &CanvasGroupVisibility::_Container, "the panel activated and deactivated");
    t.Field("_CanvasGroup", &CanvasGroupVisibility::_CanvasGroup, "the group whose alpha fades");
    t.Field("_AnimationTime", &CanvasGroupVisibility::_AnimationTime, "seconds for a full fade; 0: one frame")
        .Range(0, 3600);
    t.Field("_ShowByDefault", &CanvasGroupVisibility::_ShowByDefault);
    t.Operation("Show", &CanvasGroupVisibility::Show);
    t.Operation("Hide", &CanvasGroupVisibility::Hide);
    t.Operation("ShowImmediately", &CanvasGroupVisibility::ShowImmediately);
    t.Operation("HideImmediately", &CanvasGroupVisibility::HideImmediately);
}

// Without a group the target stands in for the alpha, so UpdateAlphaCR finds nothing to fade.
float CanvasGroupVisibility::Alpha() const { return _CanvasGroup ? _CanvasGroup->alpha : mTargetAlpha; }

void CanvasGroupVisibility::SetAlpha(float alpha) {
    if (_CanvasGroup) _CanvasGroup->SetAlpha(alpha);
}

void CanvasGroupVisibility::SetContainerActive(bool active) {
    if (_Container) _Container->Owner().SetActive(active);
}

bool CanvasGroupVisibility::ContainerActive() const {
    return _Container && _Container->Owner().IsActiveSelf();
}

void CanvasGroupVisibility::OnCreate() {
    const float alpha = _ShowByDefault ? 1.0f : 0.0f;
    SetAlpha(alpha);
    // Set before Alpha() is read below, which falls back on the target when there is no group.
    mTargetAlpha = alpha;
    SetContainerActive(Alpha() > 0);
}

void CanvasGroupVisibility::StopBlockingRaycasts() {
    if (!_CanvasGroup) return;
    if (!mBlocksRaycastsBeforeHide) mBlocksRaycastsBeforeHide = _CanvasGroup->blocksRaycasts;
    _CanvasGroup->blocksRaycasts = false;
}

void CanvasGroupVisibility::RestoreBlockingRaycasts() {
    if (!mBlocksRaycastsBeforeHide) return;
    if (_CanvasGroup) _CanvasGroup->blocksRaycasts = *mBlocksRaycastsBeforeHide;
    mBlocksRaycastsBeforeHide.reset();
}

void CanvasGroupVisibility::Show() {
    RestoreBlockingRaycasts();
    mTargetAlpha = 1;
    InvokeAlphaUpdate();
}

void CanvasGroupVisibility::Hide() {
    // A fading panel still looks pressable; its buttons must not answer what is meant
    // for the screen that replaces it.
    StopBlockingRaycasts();
    mTargetAlpha = 0;
    InvokeAlphaUpdate();
}

void CanvasGroupVisibility::InvokeAlphaUpdate() {
    if (mAlphaUpdating.IsRunning()) return;  // the running fade reads the new target
    mAlphaUpdating = StartRoutine(UpdateAlphaCR());
    if (!mAlphaUpdating.IsRunning()) mAlphaUpdating.Reset();
}

engine::Routine CanvasGroupVisibility::UpdateAlphaCR() {
    if (mTargetAlpha == 1 && Alpha() == 0) onStartShow.Invoke();
    if (mTargetAlpha == 0 && Alpha() == 1) onStartHide.Invoke();
    // The smallest float keeps an animation time of 0 finite: the fade ends in a frame.
    constexpr float kGuard = std::numeric_limits<float>::denorm_min();
    while (Alpha() != mTargetAlpha) {
        co_await engine::NextFrame();
        // With 0.5 s for a full fade, a 0.1 s frame moves alpha by 0.2. The loop ends on exact
        // equality, so it relies on SetAlpha holding alpha between 0 and 1.
        SetAlpha(Alpha() + engine::Mathf::Sign(mTargetAlpha - Alpha()) * DeltaTime() / (_AnimationTime + kGuard));
        SetContainerActive(Alpha() > 0);
    }
    // Cleared before the end events, so a listener that calls Show or Hide can start a new fade.
    mAlphaUpdating.Reset();
    if (!ContainerActive()) onEndHide.Invoke();
    if (ContainerActive()) onEndShow.Invoke();
}

void CanvasGroupVisibility::ShowImmediately() {
    RestoreBlockingRaycasts();
    if (_CanvasGroup) _CanvasGroup->interactable = true;
    SetAlpha(1);
    SetContainerActive(true);
}

void CanvasGroupVisibility::HideImmediately() {
    if (_CanvasGroup) _CanvasGroup->interactable = false;
    SetAlpha(0);
    SetContainerActive(false);
}

}  // namespace Mirefold
