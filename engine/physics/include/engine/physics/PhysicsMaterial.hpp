#pragma once
/// PhysicsMaterial: a data asset saying how a collider's surface rubs and bounces. The
/// asset database owns it for the whole run (a material made by code must outlive the
/// colliders naming it); colliders hold it as Ref<PhysicsMaterial>. Contacts read the
/// values as they are found, every step, so an edit takes effect within a step.
/// Friction is a Coulomb coefficient (no unit); restitution is the share of the approach
/// speed a contact gives back (0 none, 1 all).
///
/// Two colliders touching use one friction and one restitution, each combined from the
/// two values with the combine mode of higher rank (Average < Minimum < Multiply <
/// Maximum). A collider without a material has friction 0.5 and restitution 0, combined
/// by multiplying: 0.25 and 0 between two such colliders.

#include "engine/core/Asset.hpp"

namespace engine {

enum class PhysicsCombine { Average, Minimum, Multiply, Maximum };

/// The value two colliders share: mode is the higher of the two modes.
float CombinePhysicsValues(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB);

class PhysicsMaterial final : public Asset {
    WHIRL_TYPE(PhysicsMaterial, Asset)

public:
    static void Describe(TypeBuilder<PhysicsMaterial>& t);

    float friction = 0.6f;
    float restitution = 0.0f;
    PhysicsCombine frictionCombine = PhysicsCombine::Average;
    PhysicsCombine restitutionCombine = PhysicsCombine::Average;
};

}  // namespace engine

WHIRL_ENUM(engine::PhysicsCombine, {"Average", engine::PhysicsCombine::Average},
           {"Minimum", engine::PhysicsCombine::Minimum},
           {"Multiply", engine::PhysicsCombine::Multiply},
           {"Maximum", engine::PhysicsCombine::Maximum})
