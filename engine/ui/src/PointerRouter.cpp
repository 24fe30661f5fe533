#include "PointerRouter.hpp"

#include "ComponentCast.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace engine::ui {

namespace {

/// The object above `object` in its element tree, or null at the root.
SceneObject* ElementParent(SceneObject& object) {
    const RectTransform* rt = Find<RectTransform>(object);
    const RectTransform* up = rt ? rt->ParentRect() : nullptr;
    return up ? &up->Owner() : nullptr;
}

// A component may implement a handler and still refuse one kind of event through
// PointerEventFilter; FindHandler then looks further up the tree.
template <typename Handler>
bool Wants(Component& c, PointerEventKind kind) {
    if (!c.IsActiveAndEnabled() || !AsInterface<Handler>(c)) return false;
    const auto* filter = AsInterface<PointerEventFilter>(c);
    return !filter || filter->WantsPointerEvent(kind);
}

template <typename Handler>
bool HasHandler(const SceneObject& object, PointerEventKind kind) {
    for (const auto& c : object.Components())
        if (Wants<Handler>(*c, kind)) return true;
    return false;
}

/// The nearest object from `from` up the element tree with a handler for the event.
template <typename Handler>
SceneObject* FindHandler(SceneObject* from, PointerEventKind kind) {
    for (SceneObject* o = from; o; o = ElementParent(*o))
        if (HasHandler<Handler>(*o, kind)) return o;
    return nullptr;
}

// Falls back to 1 without a canvas, so receivers can divide pixel distances by it.
float CanvasScaleOf(SceneObject& object) {
    const RectTransform* rt = Find<RectTransform>(object);
    const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

/// Calls every handler of the object; each is checked again just before its call, as an
/// earlier one may have disabled or destroyed it.
template <typename Handler, typename Call>
void Deliver(SceneObject* object, PointerEventData event, Call call) {
    if (!object || !object->IsActiveInHierarchy()) return;
    // The receivers are gathered before the first call because a handler may change the component
    // list being walked.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object->Components())
        if (Wants<Handler>(*c, event.kind)) receivers.emplace_back(c.get());
    event.canvasScale = CanvasScaleOf(*object);
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        // Only life and enabled state are checked again; the filter's answer from the gathering
        // loop stands.
        if (!c || !c->IsActiveAndEnabled()) continue;
        call(*AsInterface<Handler>(*c), static_cast<const PointerEventData&>(event));
    }
}

}  // namespace

// Reads press_ as it is at the moment of the call, so callers update its fields before making an
// event and clear it only after the last one.
PointerEventData PointerRouter::MakeEvent(PointerEventKind kind, Vector2 position,
                                          Vector2 delta) const {
    PointerEventData e;
    e.kind = kind;
    e.position = position;
    e.delta = delta;
    e.pressPosition = press_.active ? press_.pressPosition : position;
    e.hitObject = hit_;
    e.pressObject = press_.hit;
    e.dragging = press_.dragging;
    return e;
}

void PointerRouter::Process(const UiPointer& pointer, const UiRaycastHit* top,
                            float dragThreshold) {
    overUi_ = top != nullptr;
    tookPress_ = false;
    hit_ = top ? Ref<SceneObject>(&top->graphic->Owner()) : Ref<SceneObject>();
    // A hit inside a group that is not interactable catches the pointer but is nobody's
    // target. Held by Ref: a handler called below may destroy it at once.
    const Ref<SceneObject> target =
        top && top->interactable ? Ref<SceneObject>(&top->graphic->Owner()) : Ref<SceneObject>();
    const Vector2 p = pointer.positionPixels;

    UpdateHover(pointer.OnScreen() ? target.Get() : nullptr, p);
    if (pointer.down) {
        if (press_.active) End(target, p);  // the platform lost an up; close that press
        Begin(target.Get(), p);
    }
    if (press_.active) Move(p, dragThreshold);
    // No held flag and no fresh down means the release was missed; treat it as one.
    if (press_.active && (pointer.up || (!pointer.held && !pointer.down))) End(target, p);
    // A touch that lifted leaves everything it was over.
    if (!pointer.hover && !pointer.held && !pointer.down) UpdateHover(nullptr, p);
}

void PointerRouter::UpdateHover(SceneObject* target, Vector2 position) {
    // The two lists swap places each time and keep their storage: a finger resting on
    // an element allocates nothing.
    std::vector<Ref<SceneObject>>& previous = previousChain_;
    std::swap(previous, hoverChain_);
    std::vector<Ref<SceneObject>>& chain = hoverChain_;
    chain.clear();
    for (SceneObject* o = target; o; o = ElementParent(*o)) chain.emplace_back(o);
    const auto contains = [](const std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    for (const Ref<SceneObject>& old : previous) {  // deepest first
        if (!old || contains(chain, old)) continue;
        Deliver<PointerExitHandler>(
            old.Get(), MakeEvent(PointerEventKind::PointerExit, position, {}),
            [](PointerExitHandler& h, const PointerEventData& e) { h.OnPointerExit(e); });
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {  // outermost first
        if (!*it || contains(previous, *it)) continue;
        Deliver<PointerEnterHandler>(
            it->Get(), MakeEvent(PointerEventKind::PointerEnter, position, {}),
            [](PointerEnterHandler& h, const PointerEventData& e) { h.OnPointerEnter(e); });
    }
}

void PointerRouter::Begin(SceneObject* target, Vector2 position) {
    press_ = {};
    press_.active = true;
    press_.pressPosition = press_.lastPosition = position;
    if (!target) return;  // a press on nothing still has to be released before the next
    press_.hit = Ref<SceneObject>(target);
    press_.downHandler = FindHandler<PointerDownHandler>(target, PointerEventKind::PointerDown);
    press_.clickHandler = FindHandler<PointerClickHandler>(target, PointerEventKind::PointerClick);
    press_.dragHandler = FindHandler<DragHandler>(target, PointerEventKind::BeginDrag);
    press_.eligibleForClick = true;
    // Decided before any handler runs: one may destroy itself (a used button does).
    tookPress_ = press_.downHandler || press_.clickHandler || press_.dragHandler;
    Deliver<PointerDownHandler>(
        press_.downHandler.Get(), MakeEvent(PointerEventKind::PointerDown, position, {}),
        [](PointerDownHandler& h, const PointerEventData& e) { h.OnPointerDown(e); });
}

void PointerRouter::Move(Vector2 position, float dragThreshold) {
    const Vector2 delta = position - press_.lastPosition;
    if (!press_.dragging) {
        // Until the threshold is reached lastPosition stays at the press, so the first drag event
        // carries the whole distance. With threshold 10 and three steps of 4 in a line, the third
        // starts the drag with a delta of 12.
        if (!press_.dragHandler ||
            Vector2::Distance(position, press_.pressPosition) < dragThreshold)
            return;
        press_.dragging = true;
        // A press that became a drag can no longer click, even if it returns to where it began.
        press_.eligibleForClick = false;
        press_.lastPosition = position;
        Deliver<DragHandler>(press_.dragHandler.Get(),
                             MakeEvent(PointerEventKind::BeginDrag, position, delta),
                             [](DragHandler& h, const PointerEventData& e) { h.OnBeginDrag(e); });
        return;
    }
    // A pointer held still during a drag sends no events.
    if (Vector2::ExactlyEqual(delta, Vector2::Zero())) return;
    press_.lastPosition = position;
    Deliver<DragHandler>(press_.dragHandler.Get(),
                         MakeEvent(PointerEventKind::Drag, position, delta),
                         [](DragHandler& h, const PointerEventData& e) { h.OnDrag(e); });
}

// The up goes to the object that was found for the down, wherever the pointer is now; a press that
// found no down handler sends no up.
void PointerRouter::End(const Ref<SceneObject>& target, Vector2 position) {
    Deliver<PointerUpHandler>(
        press_.downHandler.Get(), MakeEvent(PointerEventKind::PointerUp, position, {}),
        [](PointerUpHandler& h, const PointerEventData& e) { h.OnPointerUp(e); });
    // The click needs the release to lead to the same click handler, not to the same hit object,
    // so pressing a button's icon and releasing on its label still counts. The target is tested
    // again because the up handler may have destroyed it.
    if (press_.eligibleForClick && press_.clickHandler && target &&
        FindHandler<PointerClickHandler>(target.Get(), PointerEventKind::PointerClick) ==
            press_.clickHandler.Get())
        Deliver<PointerClickHandler>(
            press_.clickHandler.Get(), MakeEvent(PointerEventKind::PointerClick, position, {}),
            [](PointerClickHandler& h, const PointerEventData& e) { h.OnPointerClick(e); });
    // The remaining delta is zero when Move has just run; it matters when Process closes a press
    // whose up was lost, as Move has not yet seen the new position.
    if (press_.dragging)
        Deliver<DragHandler>(
            press_.dragHandler.Get(),
            MakeEvent(PointerEventKind::EndDrag, position, position - press_.lastPosition),
            [](DragHandler& h, const PointerEventData& e) { h.OnEndDrag(e); });
    press_ = {};
}

}  // namespace engine::ui
