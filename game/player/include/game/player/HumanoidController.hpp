#pragma once
/// HumanoidController: on the character's humanoid body. It turns game events into the
/// humanoid animator's parameters ("run", "isJumping", "tPose", "win", layer 2), turns
/// the body from facing -z to facing down the track at the start of the run (0.5 s,
/// then CharacterState::StartMoving), and switches the arms animator on when the
/// get-ready animation calls "EnbaleCustomAnimator". Destroying it stops the body's
/// animation (the ragdoll takes over).

#include "engine/animation/Animator.hpp"
#include "engine/core/Component.hpp"

class CharacterState;

class HumanoidController : public engine::Component {
    WHIRL_TYPE(HumanoidController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<HumanoidController>& t);

    static constexpr float kWinDelay = 0.25f;  ///< seconds from Win to the "win" trigger
    static constexpr int kFacingLayer = 2;

    engine::Ref<engine::Animator> animator;
    engine::Ref<CharacterState> characterState;
    float t = -1;  ///< start-turn progress; -1 when idle

    void TurnForward();
    void SetRunInteger(int run);
    void SetIsJumping(bool isJumping);
    void FaceBoss();
    void Win();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void EnbaleCustomAnimator();
    void TriggerWinAnim();
};
