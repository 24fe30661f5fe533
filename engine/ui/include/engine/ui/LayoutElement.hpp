#pragma once
/// Layout sizes. Components that know how big they would like to be (Text, Image,
/// layout groups) implement LayoutSizeSource; the LayoutElement component overrides what
/// they say for its object, asks for a share of spare space, or takes its object out of
/// its parent group's layout. Sizes are canvas units; a negative override means "not
/// set". The object owns the component.

#include "engine/core/Component.hpp"
#include "engine/ui/UiGeometry.hpp"

namespace engine {

/// Implemented by components with a natural size. The preferred height may depend on the
/// element's current width (wrapped text): layout settles widths before heights. The
/// UiSystem cannot tell what a size source from outside this module reads, so a canvas
/// holding one is laid out in every pass.
class LayoutSizeSource {
public:
    virtual ~LayoutSizeSource() = default;
    virtual float PreferredSize(UiAxis axis) const = 0;
};

class LayoutElement final : public Component {
    WHIRL_TYPE(LayoutElement, Component)

public:
    static void Describe(TypeBuilder<LayoutElement>& t);

    bool ignoreLayout = false;  ///< the parent group neither places nor sizes this object
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;  ///< share of spare space a controlling group hands out
    float flexibleHeight = -1;

    float PreferredOverride(UiAxis axis) const {
        return axis == UiAxis::Horizontal ? preferredWidth : preferredHeight;
    }
    float FlexibleOverride(UiAxis axis) const {
        return axis == UiAxis::Horizontal ? flexibleWidth : flexibleHeight;
    }
};

}  // namespace engine
