/*
 * Scrolls a content element behind a viewport by writing its anchoredPosition, from drags, from
 * gliding after release and from normalized positions. Drag events move the content at once, while
 * OnUpdate derives velocity_ from how far the content moved since lastContentPosition_ and uses it
 * once the drag ends. Limits are worked out from the canvas-space bounds of both rectangles, so
 * code that moves the content outside a drag has to keep these two members in step.
 */
#include "engine/ui/ScrollRect.hpp"

#include "ComponentCast.hpp"
#include "SetupWarnings.hpp"
#include "UiMath.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

#include <cmath>

namespace engine {

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport, "empty: this object's rectangle");
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("decelerationRate", &ScrollRect::decelerationRate, "share of speed left after 1 s");
    t.Operation("StopMovement", &ScrollRect::StopMovement);
    t.Operation("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
    t.Operation("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

namespace {

constexpr float kStopSpeed = 1;  // canvas units per second below which gliding stops

}  // namespace

void ScrollRect::OnStart() {
    if (!content)
        Log::Warningf("ui", "ScrollRect on '{}' has no content: dragging it moves nothing",
                      ui::PathOf(Owner()));
    ui::WarnIfUnreachable(*this);
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return ui::Find<RectTransform>(Owner());
}

// Both rectangles are in canvas space, so their edges can be subtracted directly. On false the
// outputs are left untouched.
bool ScrollRect::ContentAndViewportBounds(UiRect& contentBounds, UiRect& viewBounds) const {
    const RectTransform* c = content.Get();
    const RectTransform* v = Viewport();
    if (!c || !v) return false;
    contentBounds = c->CanvasRect();
    viewBounds = v->CanvasRect();
    return true;
}

// An axis that is switched off is dropped here, which holds for drags, gliding and clamping alike.
void ScrollRect::MoveContent(Vector2 offset) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (horizontal) c->anchoredPosition.x += offset.x;
    if (vertical) c->anchoredPosition.y += offset.y;
}

// Returns the move that closes any gap between content and viewport edges. For a viewport of 0 to
// 100, content at 20 to 220 gives -20 and content at -150 to 50 gives 50.
Vector2 ScrollRect::ClampOffset() const {
    UiRect c, v;
    if (!ContentAndViewportBounds(c, v)) return {};
    Vector2 offset;
    // Content that fits stays at the leading edge: left, and top.
    if (c.width <= v.width)
        offset.x = v.XMin() - c.XMin();
    else if (c.XMin() > v.XMin())
        offset.x = v.XMin() - c.XMin();
    else if (c.XMax() < v.XMax())
        offset.x = v.XMax() - c.XMax();
    if (c.height <= v.height)
        offset.y = v.YMax() - c.YMax();
    else if (c.YMin() > v.YMin())
        offset.y = v.YMin() - c.YMin();
    else if (c.YMax() < v.YMax())
        offset.y = v.YMax() - c.YMax();
    return offset;
}

// Zero is the left or bottom end and 1 the right or top end. A viewport of 0 to 100 over content
// from -50 to 250 gives x = 50 / 200 = 0.25. Content that fits reports its leading edges, 0 and 1.
Vector2 ScrollRect::NormalizedPosition() const {
    UiRect c, v;
    if (!ContentAndViewportBounds(c, v)) return {};
    const float x = c.width > v.width ? (v.XMin() - c.XMin()) / (c.width - v.width) : 0.0f;
    const float y = c.height > v.height ? (v.YMin() - c.YMin()) / (c.height - v.height) : 1.0f;
    return {x, y};
}

// Inverts NormalizedPosition: it finds where the content's low edge should be and adds the
// difference. Content that fits is not moved, and the horizontal and vertical switches are not
// consulted.
void ScrollRect::SetNormalizedPosition(Vector2 position) {
    UiRect c, v;
    RectTransform* rt = content.Get();
    if (!rt || !ContentAndViewportBounds(c, v)) return;
    if (c.width > v.width)
        rt->anchoredPosition.x +=
            v.XMin() - ui::SafeClamp01(position.x) * (c.width - v.width) - c.XMin();
    if (c.height > v.height)
        rt->anchoredPosition.y +=
            v.YMin() - ui::SafeClamp01(position.y) * (c.height - v.height) - c.YMin();
    velocity_ = Vector2::Zero();
    // Without this, a jump made during a drag would be measured as speed in the next update.
    lastContentPosition_ = rt->anchoredPosition;
}

// Passes the other axis its current value, and like any jump stops gliding on both axes.
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, NormalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({NormalizedPosition().x, y});
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    dragging_ = true;
    velocity_ = Vector2::Zero();
    if (const RectTransform* c = content.Get()) lastContentPosition_ = c->anchoredPosition;
    // The first event already carries the distance covered before the drag threshold, so it is
    // applied too.
    OnDrag(event);
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    // Disabling the component clears the flag, so the rest of that drag is ignored until a new one
    // begins.
    if (!dragging_) return;
    // Pixels become canvas units: 30 pixels at scale 2 move the content by 15. The lower bound
    // prevents division by zero.
    MoveContent(event.delta / Mathf::Max(event.canvasScale, 1e-4f));
    if (movementType == ScrollMovement::Clamped) MoveContent(ClampOffset());
}

void ScrollRect::OnEndDrag(const PointerEventData& event) {
    OnDrag(event);
    dragging_ = false;
}

void ScrollRect::OnDisabled() {
    dragging_ = false;
    velocity_ = Vector2::Zero();
}

void ScrollRect::OnUpdate() {
    RectTransform* c = content.Get();
    // Unscaled time keeps scrolling alive while game time is slowed or stopped.
    const float dt = GetTime().unscaledDeltaTime;
    if (!c || dt <= 0) return;
    if (dragging_) {
        // Smoothed so that one uneven frame at release does not fling the list.
        const Vector2 frameVelocity = (c->anchoredPosition - lastContentPosition_) / dt;
        // The weight is about 1/6 at 60 frames per second and reaches 1 at 0.1 s. Holding still
        // before release lets the speed fade toward zero.
        velocity_ = Vector2::Lerp(velocity_, frameVelocity, Mathf::Min(dt * 10, 1.0f));
    } else if (inertia && velocity_.SqrLength() > 0) {
        // The power makes slowing independent of frame rate: a rate of 0.25 leaves half the speed
        // after 0.5 s.
        velocity_ *= std::pow(ui::SafeClamp01(decelerationRate), dt);
        if (velocity_.Length() < kStopSpeed) velocity_ = Vector2::Zero();
        MoveContent(velocity_ * dt);
    } else {
        velocity_ = Vector2::Zero();
    }
    // Runs even when nothing glides, so content is brought back after it or the viewport changes
    // size.
    if (!dragging_ && movementType == ScrollMovement::Clamped) {
        const Vector2 back = ClampOffset();
        // Only the axis that met its limit stops; the other keeps gliding.
        if (back.x != 0) velocity_.x = 0;
        if (back.y != 0) velocity_.y = 0;
        MoveContent(back);
    }
    // Taken after every move of this update, so the next difference holds only what happened
    // since.
    lastContentPosition_ = c->anchoredPosition;
}

}  // namespace engine
