#pragma once
/// Pointer events: what the UiSystem tells interface components about the pointer. A
/// component receives an event by also deriving from the matching handler interface; the
/// UiSystem finds handlers with dynamic_cast on enabled components of active objects.
///
/// Routing, in short (UiSystem.hpp has the details): the topmost graphic under the
/// pointer is the hit. Down, click and drag go to the nearest object, from the hit up its
/// ancestors, that has a handler for them, and to every handler on that object. Enter
/// and exit go to every object along the hit's ancestry as it starts or stops being under
/// the pointer. Positions and deltas are screen pixels (origin bottom left).

#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

enum class PointerEventKind {
    PointerDown,
    PointerUp,
    PointerClick,
    PointerEnter,
    PointerExit,
    BeginDrag,
    Drag,
    EndDrag,
};

/// One event as delivered; a handler may keep a copy.
struct PointerEventData {
    PointerEventKind kind = PointerEventKind::PointerDown;
    Vector2 position;              ///< pixels, now
    Vector2 delta;                 ///< pixels moved since the previous event of this press
    Vector2 pressPosition;         ///< pixels, where the press began
    Ref<SceneObject> hitObject;    ///< the graphic's object under the pointer now
    Ref<SceneObject> pressObject;  ///< the hit when the press began
    bool dragging = false;
    /// Pixels per canvas unit of the handler's canvas: divide pixel values by this to
    /// move elements.
    float canvasScale = 1;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
/// Called on the object that took the down, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
/// Called when released over the object that took the press, with no drag begun.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& event) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& event) = 0;
};
/// A drag begins once a press has moved past the threshold; then Drag comes in every
/// frame the pointer moves, and EndDrag at the release. The deltas from BeginDrag to
/// EndDrag add up to the release position less the press position. A drag cancels the
/// click.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

/// Optional, for components that implement several handlers but want only some events
/// (an EventTrigger with no drag entries must not take drags from a scroll view above
/// it). A component that says no is passed over as if it had no such handler.
class PointerEventFilter {
public:
    virtual ~PointerEventFilter() = default;
    virtual bool WantsPointerEvent(PointerEventKind kind) const = 0;
};

}  // namespace engine

WHIRL_ENUM(engine::PointerEventKind, {"PointerDown", engine::PointerEventKind::PointerDown},
           {"PointerUp", engine::PointerEventKind::PointerUp},
           {"PointerClick", engine::PointerEventKind::PointerClick},
           {"PointerEnter", engine::PointerEventKind::PointerEnter},
           {"PointerExit", engine::PointerEventKind::PointerExit},
           {"BeginDrag", engine::PointerEventKind::BeginDrag},
           {"Drag", engine::PointerEventKind::Drag}, {"EndDrag", engine::PointerEventKind::EndDrag})
