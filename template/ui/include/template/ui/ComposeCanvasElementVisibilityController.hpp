#pragma once
/// ComposeCanvasElementVisibilityController: several panels shown and hidden as one.
/// Its event getters report the first panel's events. A composite reached again through
/// its own list (a cycle of any length) is skipped there, with one error in the log.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "template/ui/IUIVisibilityController.hpp"

#include <functional>
#include <vector>

namespace engine {
class SceneObject;
}

namespace Mirefold {

class ComposeCanvasElementVisibilityController : public engine::Component, public IUIVisibilityController {
    WHIRL_TYPE(ComposeCanvasElementVisibilityController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<ComposeCanvasElementVisibilityController>& t);

    /// Every element carries a visibility controller and none leads back to this one.
    std::vector<engine::Ref<engine::SceneObject>> visibilityControllers;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;
    /// With an empty list (a configuration error) these report an event of this
    /// composite's own that nothing ever fires.
    SubscriptionEvent& GetOnStartShowEvent() override;
    SubscriptionEvent& GetOnEndShowEvent() override;
    SubscriptionEvent& GetOnStartHideEvent() override;
    SubscriptionEvent& GetOnEndHideEvent() override;

protected:
    /// Drops the elements that carry no controller, so the list holds controllers only.
    void OnEdited() override;

private:
    void ForEachController(const std::function<void(IUIVisibilityController&)>& call);
    /// The event `get` returns on the first listed panel's controller.
    SubscriptionEvent& FirstEvent(SubscriptionEvent& (IUIVisibilityController::*get)());

    /// Whether a composite reached through the list (directly or through others) is this one.
    bool LeadsBackToItself() const;
    /// False (and the cycle reported once) when this composite, part of a cycle, is
    /// already passing a call on; `marks` says whether the caller holds the in-call mark.
    bool EnterCall(bool& marks);

    SubscriptionEvent unused_;
    bool inCall_ = false;
    bool cycleReported_ = false;
};

}  // namespace Mirefold
