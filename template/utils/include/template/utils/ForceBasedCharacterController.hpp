#pragma once
/// ForceBasedCharacterController: moves a character through a separate rigid body that it
/// pushes towards a requested horizontal velocity every physics step, while the visible
/// object follows the body through a ParentConstraint it adds on creation. The scene
/// object owns the controller; the controller owns the body's object after creation
/// (destroying the controller destroys it). Speeds in world units per second, angles in
/// degrees, forces in newtons.

#include "engine/core/Component.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class RigidBody;
class ParentConstraint;
}  // namespace engine

namespace Mirefold {

class ForceBasedCharacterController;

/// Added to the body's object so that contact and query code can find the controller
/// that drives the body. Owned by the body's object; `Controller` may vanish.
class ForceBasedCharacterControllerLink : public engine::Component {
    WHIRL_TYPE(ForceBasedCharacterControllerLink, engine::Component)

public:
    static void Describe(engine::TypeBuilder<ForceBasedCharacterControllerLink>& t);
    engine::Ref<ForceBasedCharacterController> Controller;
};

class ForceBasedCharacterController : public engine::Component {
    WHIRL_TYPE(ForceBasedCharacterController, engine::Component)

public:
    using Link = ForceBasedCharacterControllerLink;
    static void Describe(engine::TypeBuilder<ForceBasedCharacterController>& t);

    engine::Ref<engine::RigidBody> rb;
    float speed = 10;
    float adaptiveForceMultiplierMax = 5;
    float adaptiveForceIncreaseSpeed = 2;
    float rotationSpeed = 360;
    float currentAdaptiveForceMultiplier = 1;
    engine::Vector3 targetXZVelocity;
    engine::Ref<engine::ParentConstraint> constraint;

    /// The requested movement; its vertical part is dropped, (0, 0, 0) brakes.
    void SetMoveDirection(engine::Vector3 moveVector);
    /// Turns the body at once to the heading of `rotation`, kept upright.
    void SetRotation(engine::Quaternion rotation);
    /// Whether a short sphere cast below the character hits anything.
    bool OnGround() const;

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void OnPhysicsStep() override;

private:
    void SetBodyLive(bool live);
    void TurnTowardsTarget(float stepSeconds);
};

}  // namespace Mirefold
