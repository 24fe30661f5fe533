#pragma once
/// ContentSizeFitter: sizes its own element to what its content prefers (a text's
/// lines, a layout group's children) along the axes set to PreferredSize, keeping the
/// anchors and the pivot (so a top-pivoted list grows downwards). Sizing happens in every
/// layout pass (see LayoutRebuilder). The object owns the component.

#include "engine/core/Component.hpp"
#include "engine/ui/UiGeometry.hpp"

namespace engine {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter final : public Component {
    WHIRL_TYPE(ContentSizeFitter, Component)

public:
    static void Describe(TypeBuilder<ContentSizeFitter>& t);

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    FitMode FitAlong(UiAxis axis) const {
        return axis == UiAxis::Horizontal ? horizontalFit : verticalFit;
    }

protected:
    void OnStart() override;
};

}  // namespace engine

WHIRL_ENUM(engine::FitMode, {"Unconstrained", engine::FitMode::Unconstrained},
           {"PreferredSize", engine::FitMode::PreferredSize})
