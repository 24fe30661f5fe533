#pragma once
/// BossHumanoidController: the humanoid body of the boss or of a robot. GetReadyToSpin
/// plays the get-ready pose; when that animation calls "EnbaleCustomAnimator" the boss
/// above the body (or the robot above it) starts spinning and the body faces its
/// opponent (layer 2).

#include "game/player/HumanoidBody.hpp"

class Boss;

class BossHumanoidController : public HumanoidBody {
    WHIRL_TYPE(BossHumanoidController, HumanoidBody)

public:
    static void Describe(engine::TypeBuilder<BossHumanoidController>& t);

    engine::Ref<Boss> boss;  ///< empty on a robot

    void GetReadyToSpin();

protected:
    void OnStart() override;

private:
    void EnbaleCustomAnimator();
};
