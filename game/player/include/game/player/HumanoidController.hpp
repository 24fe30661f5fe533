#pragma once
/// HumanoidController: the player character's humanoid body. Besides what every body
/// does, it turns the body from facing -z to facing down the track at the start of the
/// run (0.5 s, then CharacterState::StartMoving), faces the boss in the fight, and
/// switches the arms animator on when the get-ready animation calls
/// "EnbaleCustomAnimator".

#include "game/player/HumanoidBody.hpp"

class CharacterState;

class HumanoidController : public HumanoidBody {
    WHIRL_TYPE(HumanoidController, HumanoidBody)

public:
    static void Describe(engine::TypeBuilder<HumanoidController>& t);

    engine::Ref<CharacterState> characterState;
    float t = -1;  ///< start-turn progress; -1 when idle

    void TurnForward();
    void FaceBoss() { FaceOpponent(); }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void EnbaleCustomAnimator();
};
