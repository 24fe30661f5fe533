#pragma once
/// BossJumping: on the boss's root; disabled until the boss stage. It gives the boss a
/// rigid body and makes it jump straight up at random intervals, reports each jump to
/// the humanoid animation and keeps the boss from ending a frame below y = 0. With
/// isStopped set no jump starts any more, and the next landing removes the body and
/// this component.

#include "engine/core/Component.hpp"
#include "engine/physics/RigidBody.hpp"

class Boss;

class BossJumping : public engine::Component {
    WHIRL_TYPE(BossJumping, engine::Component)

public:
    static void Describe(engine::TypeBuilder<BossJumping>& t);

    float jumpForce = 8;  ///< upward speed at take-off, units per second
    float jumpMaxDelay = 4;
    float jumpMinDelay = 2;
    engine::Ref<engine::RigidBody> rgbody;
    engine::Ref<Boss> boss;
    bool isJumping = false;
    float delay = 0;  ///< seconds to the next jump; <= 0: no countdown
    bool isStopped = false;

    void StopJumping() { isStopped = true; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnAfterUpdate() override;

private:
    engine::Routine CRWaitTillGrounded();
    void SetHumanoidJumping(bool jumping);
    float DrawDelay();
};
