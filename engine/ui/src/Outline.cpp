/*
 * Describes the outline's settings and warns at start when its object has no Graphic to outline;
 * building the copies is not done here.
 */
#include "engine/ui/Outline.hpp"

#include "SetupWarnings.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

void Outline::Describe(TypeBuilder<Outline>& t) {
    t.Field("effectColor", &Outline::effectColor);
    t.Field("effectDistance", &Outline::effectDistance, "canvas units");
    t.Field("useGraphicAlpha", &Outline::useGraphicAlpha, "the copies fade with the graphic");
}

void Outline::OnStart() {
    ui::WarnIfMissingOnObject(*this, Graphic::StaticType(), "it outlines nothing");
}

}  // namespace engine
