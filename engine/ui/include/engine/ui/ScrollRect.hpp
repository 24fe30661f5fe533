#pragma once
/// ScrollRect: a scroll view. Dragging anywhere over it (or over children that do not
/// take drags themselves) moves `content` inside `viewport` along the enabled axes; on
/// release the content glides on with the drag's speed, slowing by `decelerationRate`
/// (the share of speed left after one second). With Clamped movement the content never
/// leaves the viewport's edges; content smaller than the viewport stays at its top left.
/// Put a RectMask on the viewport to clip the content. Speeds are canvas units per
/// second of unscaled time. The object owns the component; content and viewport are
/// references to elements below it.

#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

enum class ScrollMovement { Unrestricted, Clamped };

class ScrollRect final : public Component, public DragHandler {
    WHIRL_TYPE(ScrollRect, Component)

public:
    static void Describe(TypeBuilder<ScrollRect>& t);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  ///< empty: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;

    /// 0,0 shows the bottom-left end of the content, 1,1 the top-right end. An axis on
    /// which the content fits the viewport reads 0 (horizontal) or 1 (vertical).
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    /// One axis of SetNormalizedPosition, for wired calls (a "back to top" button).
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    Vector2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = Vector2::Zero(); }
    bool IsDragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisabled() override;

private:
    RectTransform* Viewport() const;
    /// Moves the content by `offset` canvas units along the enabled axes.
    void MoveContent(Vector2 offset);
    /// The shift that brings the content back inside the viewport (zero when inside).
    Vector2 ClampOffset() const;
    bool ContentAndViewportBounds(UiRect& contentBounds, UiRect& viewBounds) const;

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 lastContentPosition_;
};

}  // namespace engine

WHIRL_ENUM(engine::ScrollMovement, {"Unrestricted", engine::ScrollMovement::Unrestricted},
           {"Clamped", engine::ScrollMovement::Clamped})
