/*
 * Starts the spin of a boss or robot in two steps: GetReadyToSpin only sets an animation trigger,
 * and the spin waits until the animation calls EnbaleCustomAnimator by name.
 */
#include "game/player/BossHumanoidController.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/track/Boss.hpp"
#include "game/track/RobotObstacle.hpp"

void BossHumanoidController::Describe(engine::TypeBuilder<BossHumanoidController>& t) {
    t.Operation("GetReadyToSpin", &BossHumanoidController::GetReadyToSpin);
    // Called by name: the get-ready animation's event.
    t.Operation("EnbaleCustomAnimator", &BossHumanoidController::EnbaleCustomAnimator);
}

void BossHumanoidController::OnStart() {
    HumanoidBody::OnStart();
    boss = Owner().GetComponentInParent<Boss>(true);
}

void BossHumanoidController::GetReadyToSpin() {
    if (animator) animator->SetTrigger("tPose");
}

void BossHumanoidController::EnbaleCustomAnimator() {
    if (boss) boss->Spin();
    // Looked up at each call, unlike boss, which OnStart keeps.
    if (auto* robot = Owner().GetComponentInParent<RobotObstacle>(true)) robot->Spin();
    FaceOpponent();
}
