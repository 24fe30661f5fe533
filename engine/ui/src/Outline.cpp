#include "engine/ui/Outline.hpp"

namespace engine {

void Outline::Describe(TypeBuilder<Outline>& t) {
    t.Field("effectColor", &Outline::effectColor);
    t.Field("effectDistance", &Outline::effectDistance, "canvas units");
    t.Field("useGraphicAlpha", &Outline::useGraphicAlpha, "the copies fade with the graphic");
}

}  // namespace engine
