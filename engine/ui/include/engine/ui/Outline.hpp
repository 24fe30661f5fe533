#pragma once
/// Outline: draws the graphics of its object four more times behind them, shifted by
/// `effectDistance` (canvas units) towards each diagonal, in `effectColor` — a cheap
/// outline for text and shapes. With `useGraphicAlpha` the copies fade with the graphic.
/// Turn it off by disabling the component. The object owns the component.

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Outline final : public Component {
    WHIRL_TYPE(Outline, Component)

public:
    static void Describe(TypeBuilder<Outline>& t);

    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

protected:
    void OnStart() override;
};

}  // namespace engine
