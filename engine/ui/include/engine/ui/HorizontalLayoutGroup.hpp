#pragma once
/// HorizontalLayoutGroup: lines its children up from left to right (see
/// LayoutGroup.hpp). The object owns the component.

#include "engine/ui/LayoutGroup.hpp"

namespace engine {

class HorizontalLayoutGroup final : public LayoutGroup {
    WHIRL_TYPE(HorizontalLayoutGroup, LayoutGroup)

public:
    static void Describe(TypeBuilder<HorizontalLayoutGroup>&) {}
    UiAxis MainAxis() const override { return UiAxis::Horizontal; }
};

}  // namespace engine
