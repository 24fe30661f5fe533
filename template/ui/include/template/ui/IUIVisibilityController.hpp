#pragma once
/// IUIVisibilityController: how a panel is shown and hidden, whatever the animation.
/// Code finds a panel's controller as the first component on its object that
/// implements this (FindVisibilityController).

#include "template/ui/SubscriptionEvent.hpp"

namespace engine {
class SceneObject;
}

namespace Mirefold {

class IUIVisibilityController {
public:
    virtual ~IUIVisibilityController() = default;
    /// Animated; a routine started here runs its first step inside the call, so start
    /// events (and the end event of a panel already in place) fire before it returns.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// At once, without events.
    virtual void ShowImmediately() = 0;
    virtual void HideImmediately() = 0;
    virtual SubscriptionEvent& GetOnStartShowEvent() = 0;
    virtual SubscriptionEvent& GetOnEndShowEvent() = 0;
    virtual SubscriptionEvent& GetOnStartHideEvent() = 0;
    virtual SubscriptionEvent& GetOnEndHideEvent() = 0;
};

/// The first component on `object` that implements the contract, or null.
IUIVisibilityController* FindVisibilityController(const engine::SceneObject& object);

}  // namespace Mirefold
