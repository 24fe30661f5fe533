#pragma once
/// VerticalLayoutGroup: stacks its children from the top down (see LayoutGroup.hpp).
/// The object owns the component.

#include "engine/ui/LayoutGroup.hpp"

namespace engine {

class VerticalLayoutGroup final : public LayoutGroup {
    WHIRL_TYPE(VerticalLayoutGroup, LayoutGroup)

public:
    static void Describe(TypeBuilder<VerticalLayoutGroup>&) {}
    UiAxis MainAxis() const override { return UiAxis::Vertical; }
};

}  // namespace engine
