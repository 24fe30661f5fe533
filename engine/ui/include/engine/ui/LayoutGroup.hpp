#pragma once
/// LayoutGroup: the base of the vertical and horizontal layout groups, which place the
/// children of their object one after another along their main axis. Children that are
/// inactive, lack a RectTransform or ask to be ignored (LayoutElement) are left alone.
/// A group drives the anchors (top left), positions and, where it controls child size,
/// the sizes of the children it places; along the axes it does not control it keeps each
/// child's own size. With force expand the spare space along an axis is shared out (to
/// the children's sizes when controlled, otherwise to the slots they are aligned in);
/// children with a flexible size in a LayoutElement take shares in proportion to it.
/// `childAlignment` places the children when they do not fill the group. The group's
/// preferred size is its padding plus what its children prefer (their own sizes along
/// axes it does not control). Lengths are canvas units. The object owns the component.

#include "engine/core/Component.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/UiGeometry.hpp"

#include <vector>

namespace engine {

class RectTransform;

class LayoutGroup : public Component, public LayoutSizeSource {
    WHIRL_TYPE(LayoutGroup, Component)

public:
    static void Describe(TypeBuilder<LayoutGroup>& t);

    UiPadding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    virtual UiAxis MainAxis() const = 0;

    /// The children the group places, in order.
    std::vector<RectTransform*> LaidOutChildren() const;
    float PreferredSize(UiAxis axis) const override;
    /// Sizes and positions the children along one axis from their measured sizes (see
    /// LayoutRebuilder, which calls it).
    void ArrangeAlong(UiAxis axis);

protected:
    LayoutGroup() = default;
    void OnStart() override;

private:
    bool Controls(UiAxis axis) const;
    bool ForcesExpand(UiAxis axis) const;
    float ChildSize(const RectTransform& child, UiAxis axis) const;
    void ArrangeMain(UiAxis axis, const std::vector<RectTransform*>& children, float inner,
                     float start);
    void ArrangeCross(UiAxis axis, const std::vector<RectTransform*>& children, float inner,
                      float start);
};

}  // namespace engine
