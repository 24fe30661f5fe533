#pragma once
// The pointer's state machine: hover, press, click and drag, delivered to handler
// interfaces (PointerEvents.hpp). Everything it remembers across frames is held by Ref,
// because handlers may destroy or deactivate anything, including themselves.

#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiSystem.hpp"

#include <vector>

namespace engine::ui {

class PointerRouter {
public:
    /// One input phase. `top` is the topmost hit (null when none).
    void Process(const UiPointer& pointer, const UiRaycastHit* top, float dragThreshold);

    bool IsOverUi() const { return overUi_; }
    /// The press that began in the last Process landed on an element that answers it.
    bool TookPress() const { return tookPress_; }
    SceneObject* ObjectUnderPointer() const { return hit_.Get(); }

private:
    struct Press {
        bool active = false;
        Ref<SceneObject> hit;
        Ref<SceneObject> downHandler;
        Ref<SceneObject> clickHandler;
        Ref<SceneObject> dragHandler;
        bool dragging = false;
        bool eligibleForClick = false;
        Vector2 pressPosition;
        Vector2 lastPosition;  // where the last event of this press was delivered
    };

    void UpdateHover(SceneObject* target, Vector2 position);
    void Begin(SceneObject* target, Vector2 position);
    void Move(Vector2 position, float dragThreshold);
    void End(const Ref<SceneObject>& target, Vector2 position);
    PointerEventData MakeEvent(PointerEventKind kind, Vector2 position, Vector2 delta) const;

    Press press_;
    std::vector<Ref<SceneObject>> hoverChain_;     // hit first, then its ancestors
    std::vector<Ref<SceneObject>> previousChain_;  // the one before, while it is replaced
    Ref<SceneObject> hit_;
    bool overUi_ = false;
    bool tookPress_ = false;
};

}  // namespace engine::ui
