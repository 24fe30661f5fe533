#include "template/ui/ComposeCanvasElementVisibilityController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

#include <algorithm>
#include <functional>

namespace Mirefold {

IUIVisibilityController* FindVisibilityController(const engine::SceneObject& object) {
    return object.GetComponent<IUIVisibilityController>();
}

void ComposeCanvasElementVisibilityController::Describe(
    engine::TypeBuilder<ComposeCanvasElementVisibilityController>& t) {
    t.Field("visibilityControllers", &ComposeCanvasElementVisibilityController::visibilityControllers,
            "panels driven together, in order");
    t.Operation("Show", &ComposeCanvasElementVisibilityController::Show);
    t.Operation("Hide", &ComposeCanvasElementVisibilityController::Hide);
    t.Operation("ShowImmediately", &ComposeCanvasElementVisibilityController::ShowImmediately);
    t.Operation("HideImmediately", &ComposeCanvasElementVisibilityController::HideImmediately);
}

// An element that leads back to this composite would recurse without end; it is
// skipped with an error instead.
void ComposeCanvasElementVisibilityController::ForEachController(
    const std::function<void(IUIVisibilityController&)>& call) {
    const std::vector<engine::Ref<engine::SceneObject>> elements = visibilityControllers;
    for (const engine::Ref<engine::SceneObject>& element : elements) {
        engine::SceneObject* object = element.Get();
        if (!object) continue;
        IUIVisibilityController* controller = FindVisibilityController(*object);
        if (!controller) continue;
        if (controller == this) {
            engine::Log::Errorf("ComposeCanvasElementVisibilityController", "'{}' lists itself", Owner().Name());
            continue;
        }
        call(*controller);
    }
}

void ComposeCanvasElementVisibilityController::Show() {
    ForEachController([](IUIVisibilityController& c) { c.Show(); });
}
void ComposeCanvasElementVisibilityController::Hide() {
    ForEachController([](IUIVisibilityController& c) { c.Hide(); });
}
void ComposeCanvasElementVisibilityController::ShowImmediately() {
    ForEachController([](IUIVisibilityController& c) { c.ShowImmediately(); });
}
void ComposeCanvasElementVisibilityController::HideImmediately() {
    ForEachController([](IUIVisibilityController& c) { c.HideImmediately(); });
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::FirstEvent(
    SubscriptionEvent& (IUIVisibilityController::*get)()) {
    for (const engine::Ref<engine::SceneObject>& element : visibilityControllers)
        if (engine::SceneObject* object = element.Get())
            if (IUIVisibilityController* c = FindVisibilityController(*object); c && c != this) return (c->*get)();
    return unused_;
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartShowEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnStartShowEvent);
}
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndShowEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnEndShowEvent);
}
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartHideEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnStartHideEvent);
}
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndHideEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnEndHideEvent);
}

void ComposeCanvasElementVisibilityController::OnEdited() {
    std::erase_if(visibilityControllers, [](const engine::Ref<engine::SceneObject>& element) {
        return !element || !FindVisibilityController(*element);
    });
}

}  // namespace Mirefold
