#pragma once
/// CanvasGroupVisibility: shows and hides a panel by fading a canvas group's alpha and
/// activating the container while any of it shows. A full fade takes `_AnimationTime`
/// seconds of game time; Show or Hide during a fade only turns it around.
///
/// A panel on its way out takes no presses: Hide stops the group blocking raycasts at
/// once, so what lies behind (the next level's game) gets the pointer while the panel
/// still fades, and Show (or ShowImmediately) gives back the setting the group had before
/// that Hide. The animated fade leaves `interactable` alone; the immediate variants set
/// it.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "template/ui/IUIVisibilityController.hpp"

#include <optional>

namespace Mirefold {

class CanvasGroupVisibility : public engine::Component, public IUIVisibilityController {
    WHIRL_TYPE(CanvasGroupVisibility, engine::Component)

public:
    static void Describe(engine::TypeBuilder<CanvasGroupVisibility>& t);

    /// The panel activated and deactivated. Not this component's own object or an
    /// ancestor of it: a hidden container is inactive, and could start no fade.
    engine::Ref<engine::RectTransform> _Container;
    engine::Ref<engine::CanvasGroup> _CanvasGroup;
    float _AnimationTime = 0.5f;
    bool _ShowByDefault = false;

    void Show() override;
    void Hide() override;
    /// Alpha, activity and interactability at once; no events, the running fade and its
    /// target left as they are. ShowImmediately also gives back raycast blocking that a
    /// Hide took away, so a panel shown at once never lets presses through.
    void ShowImmediately() override;
    void HideImmediately() override;
    SubscriptionEvent& GetOnStartShowEvent() override { return onStartShow; }
    SubscriptionEvent& GetOnEndShowEvent() override { return onEndShow; }
    SubscriptionEvent& GetOnStartHideEvent() override { return onStartHide; }
    SubscriptionEvent& GetOnEndHideEvent() override { return onEndHide; }
    bool IsFading() const { return mAlphaUpdating.IsRunning(); }

protected:
    void OnCreate() override;

private:
    void InvokeAlphaUpdate();
    engine::Routine UpdateAlphaCR();
    float Alpha() const;
    void SetAlpha(float alpha);
    void SetContainerActive(bool active);
    bool ContainerActive() const;
    void StopBlockingRaycasts();
    void RestoreBlockingRaycasts();

    SubscriptionEvent onStartShow, onEndShow, onStartHide, onEndHide;
    engine::RoutineHandle mAlphaUpdating;
    float mTargetAlpha = 0;
    // What the group's blocksRaycasts was before a Hide cleared it; set while a Hide holds.
    std::optional<bool> mBlocksRaycastsBeforeHide;
};

}  // namespace Mirefold
