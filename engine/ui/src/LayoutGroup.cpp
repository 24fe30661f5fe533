/*
 * Lines up a group's children one after another along its main axis and aligns each of them
 * separately across it. PreferredSize and ArrangeAlong share LaidOutChildren and ChildSize, so
 * what is measured and what is placed follow the same rules. For controlled children the sizes
 * come from values LayoutRebuilder stored on them, so a Measure along the same axis has to finish
 * before ArrangeAlong runs.
 */
#include "engine/ui/LayoutGroup.hpp"

#include "ComponentCast.hpp"
#include "SetupWarnings.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace engine {

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& t) {
    t.Field("padding", &LayoutGroup::padding, "canvas units");
    t.Field("spacing", &LayoutGroup::spacing, "canvas units between children");
    t.Field("childAlignment", &LayoutGroup::childAlignment);
    t.Field("controlChildWidth", &LayoutGroup::controlChildWidth);
    t.Field("controlChildHeight", &LayoutGroup::controlChildHeight);
    t.Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

namespace {

int Index(UiAxis axis) {
    return static_cast<int>(axis);
}

/// Places a child whose slot starts `offset` from the group's leading edge (left, or
/// top) along `axis`, anchoring it to that edge.
void PlaceChild(RectTransform& child, UiAxis axis, float offset, float size, bool setSize) {
    const int i = Index(axis);
    // Anchor y grows upward, so the top edge is 1 while the left edge is 0.
    const float edge = axis == UiAxis::Horizontal ? 0.0f : 1.0f;
    // With both anchors on one point the anchor span is zero and sizeDelta is the whole size,
    // which ChildSize relies on.
    child.anchorMin[i] = child.anchorMax[i] = edge;
    if (setSize) child.sizeDelta[i] = size;
    // anchoredPosition places the pivot, not the edge. With offset 10, size 40 and pivot 0.5, x
    // becomes 30 and y becomes -30, negative because offsets count down from the top.
    if (axis == UiAxis::Horizontal)
        child.anchoredPosition.x = offset + child.pivot.x * size;
    else
        child.anchoredPosition.y = -(offset + (1 - child.pivot.y) * size);
}

}  // namespace

void LayoutGroup::OnStart() {
    ui::WarnIfNotLaidOut(*this);
}

bool LayoutGroup::Controls(UiAxis axis) const {
    return axis == UiAxis::Horizontal ? controlChildWidth : controlChildHeight;
}

bool LayoutGroup::ForcesExpand(UiAxis axis) const {
    return axis == UiAxis::Horizontal ? childForceExpandWidth : childForceExpandHeight;
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    const SceneObject& object = Owner();
    for (int i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = object.Child(i);
        if (!child.IsActiveSelf()) continue;
        RectTransform* rt = ui::Find<RectTransform>(child);
        if (!rt) continue;
        const LayoutElement* le = ui::Find<LayoutElement>(child);
        // Only an enabled LayoutElement can take its child out; a disabled one leaves the child in
        // the layout.
        if (le && le->IsEnabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::ChildSize(const RectTransform& child, UiAxis axis) const {
    // A child whose size the group leaves alone counts with its own size (its anchors
    // are pinned to one edge, so that is its sizeDelta).
    return Controls(axis) ? LayoutRebuilder::MeasuredPreferred(child, axis)
                          : child.sizeDelta[Index(axis)];
}

// Sums the children along the main axis and takes the largest across it. Children of 30 and 50
// with spacing 10 and padding 5 on each side give 100 along the main axis and 60 across it.
float LayoutGroup::PreferredSize(UiAxis axis) const {
    const std::vector<RectTransform*> children = LaidOutChildren();
    const float pad =
        axis == UiAxis::Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
    float content = 0;
    for (const RectTransform* child : children) {
        const float s = ChildSize(*child, axis);
        content = axis == MainAxis() ? content + s : std::max(content, s);
    }
    // The size is unsigned, so without this guard an empty group would wrap around to a huge count
    // of gaps.
    if (axis == MainAxis() && children.size() > 1)
        content += spacing * static_cast<float>(children.size() - 1);
    return pad + content;
}

void LayoutGroup::ArrangeAlong(UiAxis axis) {
    const RectTransform* own = ui::Find<RectTransform>(Owner());
    if (!own) return;
    const std::vector<RectTransform*> children = LaidOutChildren();
    // ArrangeMain subtracts one from the child count and needs at least one child.
    if (children.empty()) return;
    const float size = own->Rect().Size()[Index(axis)];
    const float start = axis == UiAxis::Horizontal ? padding.left : padding.top;
    const float end = axis == UiAxis::Horizontal ? padding.right : padding.bottom;
    const float inner = size - start - end;
    if (axis == MainAxis())
        ArrangeMain(axis, children, inner, start);
    else
        ArrangeCross(axis, children, inner, start);
}

// Gives each child a slot of its own size plus a share of the spare space, then places the child
// inside that slot.
void LayoutGroup::ArrangeMain(UiAxis axis, const std::vector<RectTransform*>& children, float inner,
                              float start) {
    const bool control = Controls(axis);
    const float align = axis == UiAxis::Horizontal ? HorizontalFactor(childAlignment)
                                                   : VerticalFactorFromTop(childAlignment);
    std::vector<float> sizes, flexible;
    float total = spacing * static_cast<float>(children.size() - 1), flexSum = 0;
    for (const RectTransform* child : children) {
        sizes.push_back(ChildSize(*child, axis));
        const float f = LayoutRebuilder::MeasuredFlexible(*child, axis);
        // A child's own positive flexible value wins; forced expansion only gives weight 1 to
        // children that have none.
        flexible.push_back(f > 0 ? f : (ForcesExpand(axis) ? 1.0f : 0.0f));
        total += sizes.back();
        flexSum += flexible.back();
    }
    // Children that need more than the inner size are not shrunk; spare stays zero and they run
    // past the end.
    const float spare = std::max(inner - total, 0.0f);
    // Once any child is flexible the slots use up all the spare space, so only a group without
    // flexible children is shifted as a block.
    float offset = start + (flexSum > 0 ? 0.0f : spare * align);
    for (size_t k = 0; k < children.size(); ++k) {
        // With inner 200, sizes 40 and 60, spacing 10 and weights 1 and 2, spare is 90 and the
        // slots are 70 and 120.
        const float slot = sizes[k] + (flexSum > 0 ? spare * flexible[k] / flexSum : 0.0f);
        // An uncontrolled child keeps its size and is aligned within the larger slot, so a child
        // of 40 in a slot of 70 moves by 15 at factor 0.5.
        const float childSize = control ? slot : sizes[k];
        PlaceChild(*children[k], axis, offset + (slot - childSize) * align, childSize, control);
        offset += slot + spacing;
    }
}

void LayoutGroup::ArrangeCross(UiAxis axis, const std::vector<RectTransform*>& children,
                               float inner, float start) {
    const bool control = Controls(axis);
    const float align = axis == UiAxis::Horizontal ? HorizontalFactor(childAlignment)
                                                   : VerticalFactorFromTop(childAlignment);
    for (RectTransform* child : children) {
        float childSize = ChildSize(*child, axis);
        if (control) {
            const bool expand =
                ForcesExpand(axis) || LayoutRebuilder::MeasuredFlexible(*child, axis) > 0;
            // Across the main axis a controlled child either fills the inner size or is cut down
            // to it.
            childSize = expand ? inner : std::min(childSize, inner);
        }
        // An uncontrolled child larger than the inner size makes the difference negative, so at
        // factor 0.5 it overhangs both sides equally.
        PlaceChild(*child, axis, start + (inner - childSize) * align, childSize, control);
    }
}

}  // namespace engine
