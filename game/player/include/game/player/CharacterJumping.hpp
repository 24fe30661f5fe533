#pragma once
/// CharacterJumping: on the character's root; disabled during the run and enabled when
/// the fight begins. It gives the character a rigid body, launches it straight up at
/// `jumpForce` (units per second) when the steering marker rises by `jumpThreshhold`
/// or more between two frames of a drag, reports the jump to the humanoid animation,
/// and never lets the character end a frame below the ground (y = 0). With isStopped
/// set, the next landing removes the body and this component.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/RigidBody.hpp"

class CharacterState;

class CharacterJumping : public engine::Component {
    WHIRL_TYPE(CharacterJumping, engine::Component)

public:
    static void Describe(engine::TypeBuilder<CharacterJumping>& t);

    float jumpForce = 8;
    float jumpThreshhold = 0.3f;
    engine::Ref<engine::RigidBody> rgbody;
    engine::Ref<CharacterState> characterState;
    engine::Ref<engine::Transform> pointer;  ///< read once, when the component first runs
    bool isJumping = false;
    float prevY = 0;
    float curY = 0;
    bool isStopped = false;

    void StopJumping() { isStopped = true; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnAfterUpdate() override;

private:
    engine::Routine CRWaitTillGrounded();
    void SetHumanoidJumping(bool jumping);
};
