#pragma once
/// RectMask: clips every element below its object to its rectangle, both when drawing
/// and when finding what the pointer is over (a scroll view's viewport). Nested masks
/// intersect. The clip is the mask's axis-aligned bounds in output space. The object owns
/// the component; a disabled mask clips nothing.

#include "engine/core/Component.hpp"

namespace engine {

class RectMask final : public Component {
    WHIRL_TYPE(RectMask, Component)

public:
    static void Describe(TypeBuilder<RectMask>&) {}

protected:
    void OnStart() override;
};

}  // namespace engine
