#pragma once
/// DragdollController: the eleven rigid bodies of a humanoid ragdoll, physical (dynamic,
/// colliders on) exactly while this component is enabled and animated (kinematic,
/// colliders off) otherwise. The scene object owns the controller; the bodies are
/// references that may vanish (a gone body is skipped). Forces in the engine's ForceMode
/// units, distances in metres.

#include <array>

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Mirefold {

class DragdollController : public engine::Component {
    WHIRL_TYPE(DragdollController, engine::Component)

public:
    static constexpr int kBodyCount = 11;
    static void Describe(engine::TypeBuilder<DragdollController>& t);

    engine::Ref<engine::RigidBody> pelvis, lHip, lKnee, rHip, rKnee, lArm, lElbow, rArm, rElbow,
        mSpine, head;

    engine::RigidBody* RootRb() const { return pelvis.Get(); }

    /// A blast centred on `position`: each body gets `force` scaled by
    /// clamp(1 − distance ÷ falloff, 0, 1), applied at `position` itself.
    void AddForce(engine::Vector3 force, engine::Vector3 position, float falloff,
                  engine::ForceMode mode);

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnEdited() override;

private:
    std::array<engine::RigidBody*, kBodyCount> rigidbodies() const;
    void SetPhysical(bool physical);
};

}  // namespace Mirefold
