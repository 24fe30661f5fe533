/*
 * Switches a tab's look between active and inactive: the icons swap at once, while the picture's
 * scale either jumps or glides over several frames. ChangeState runs the glide as a routine and
 * keeps its handle in animationCR, so that a newer change can replace it.
 */
#include "template/ui/MainTabUnit.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void MainTabUnit::Describe(engine::TypeBuilder<MainTabUnit>& t) {
    t.Field("normalScale", &MainTabUnit::normalScale, "the picture's local scale when inactive");
    t.Field("highlightScale", &MainTabUnit::highlightScale,
            "the picture's local scale when active");
    t.Field("imgContainer", &MainTabUnit::imgContainer, "the picture that is scaled");
    t.Field("activeIcon", &MainTabUnit::activeIcon, "shown while the tab is active");
    t.Field("inActiveIcon", &MainTabUnit::inActiveIcon, "shown while the tab is inactive");
    t.Operation("ChangeStateImmediately", &MainTabUnit::ChangeStateImmediately);
}

void MainTabUnit::ShowIcons(bool isActive) {
    if (activeIcon) activeIcon->Owner().SetActive(isActive);
    if (inActiveIcon) inActiveIcon->Owner().SetActive(!isActive);
}

void MainTabUnit::ChangeState(bool isActive, float runTime) {
    // While the object itself is inactive the whole request is dropped, icons included.
    if (!Owner().IsActiveSelf()) return;
    // Without this, two routines would write the picture's scale in the same frames.
    StopRoutine(animationCR);
    animationCR = StartRoutine(CR_ChangeState(isActive, runTime));
}

void MainTabUnit::ChangeStateImmediately(bool isActive) {
    ShowIcons(isActive);
    if (imgContainer) imgContainer->SetLocalScale(isActive ? highlightScale : normalScale);
}

engine::Routine MainTabUnit::CR_ChangeState(bool isActive, float runTime) {
    float value = 0;
    // Starting from the present scale lets a change that interrupts another carry on without a
    // jump.
    const engine::Vector3 startScale = imgContainer ? imgContainer->LocalScale() : normalScale;
    const engine::Vector3 endScale = isActive ? highlightScale : normalScale;
    ShowIcons(isActive);
    while (value < 1) {
        // A run time of 0 would make the speed infinite; it lands on the first step.
        value = runTime > 0 ? value + DeltaTime() / runTime : 1;
        // The last step usually overshoots: with a run time of 0.2 and frames of 0.15, value goes
        // 0.75, then 1.5, and the clamp lands the picture exactly on endScale.
        const float t = std::clamp(value, 0.0f, 1.0f);
        if (imgContainer) imgContainer->SetLocalScale(startScale + (endScale - startScale) * t);
        co_await engine::NextFrame();
    }
}

}  // namespace Mirefold
