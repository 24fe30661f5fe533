/*
 * Registers a light's fields with their ranges, and pairs JoinRenderer on enable with
 * LeaveRenderer on disable, so both calls must keep matching when either hook changes.
 */
#include "engine/render/Light.hpp"

#include "RenderRegistry.hpp"

namespace engine {

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity).Range(0, 1000);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength, "0 none, 1 black").Range(0, 1);
    t.Field("shadowBias", &Light::shadowBias, "shadow-map texels").Range(0, 1000);
}

void Light::OnEnabled() {
    JoinRenderer(*this);
}
void Light::OnDisabled() {
    LeaveRenderer(*this);
}

}  // namespace engine
