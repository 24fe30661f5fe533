/*
 * Describes a material's friction and restitution and merges the values of two touching surfaces
 * into one; the scene's contact callback does this separately for friction and for restitution.
 */
#include "engine/physics/PhysicsMaterial.hpp"

#include <algorithm>

namespace engine {

void PhysicsMaterial::Describe(TypeBuilder<PhysicsMaterial>& t) {
    t.Field("friction", &PhysicsMaterial::friction,
            "Coulomb coefficient: 0 slides freely, 1 holds on a 45 degree slope")
        .Range(0, 10);
    t.Field("restitution", &PhysicsMaterial::restitution,
            "share of the approach speed given back: 0 stops, 1 bounces fully")
        .Range(0, 1);
    t.Field("frictionCombine", &PhysicsMaterial::frictionCombine,
            "how the two frictions of a contact combine; the higher mode of the two wins");
    t.Field("restitutionCombine", &PhysicsMaterial::restitutionCombine,
            "how the two restitutions of a contact combine; the higher mode of the two wins");
}

float CombinePhysicsValues(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB) {
    switch (std::max(modeA, modeB)) {
        case PhysicsCombine::Average:
            return 0.5f * (a + b);
        case PhysicsCombine::Minimum:
            return std::min(a, b);
        case PhysicsCombine::Multiply:
            return a * b;
        case PhysicsCombine::Maximum:
            return std::max(a, b);
    }
    // Reached only by a mode outside the four cases, which then multiplies.
    return a * b;
}

}  // namespace engine
