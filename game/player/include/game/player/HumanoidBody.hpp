#pragma once
/// HumanoidBody: what every fighter's humanoid body controller shares: the humanoid
/// animator on the same object (taken before the first frame), the "run" and
/// "isJumping" parameters, the "win" trigger 0.25 s after Win, and no more animation
/// once the controller is destroyed (the ragdoll takes over).

#include "engine/animation/Animator.hpp"
#include "engine/core/Component.hpp"

class HumanoidBody : public engine::Component {
    WHIRL_TYPE(HumanoidBody, engine::Component)

public:
    static void Describe(engine::TypeBuilder<HumanoidBody>& t);

    static constexpr float kWinDelay = 0.25f;  ///< seconds from Win to the "win" trigger
    static constexpr int kFacingLayer = 2;     ///< the layer that faces the opponent

    engine::Ref<engine::Animator> animator;

    void SetRunInteger(int run);
    void SetIsJumping(bool isJumping);
    void Win();

protected:
    void OnStart() override;
    void OnDestroyed() override;
    void FaceOpponent();

private:
    void TriggerWinAnim();
};
