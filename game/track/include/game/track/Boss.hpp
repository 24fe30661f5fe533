#pragma once
/// Boss: the fighter waiting in the arena. The boss trigger opens the stage (FacePlayer:
/// get-ready pose, health bar and hits on, jumping and clamping on); once its get-ready
/// animation calls for it the boss spins its arms and alternates random moves along its
/// forward axis with pauses. It dies through its Health ("Die") and wins when the
/// character has died (the runner level calls Win). Positions are written directly.

#include "engine/animation/Animator.hpp"
#include "engine/core/Component.hpp"

#include <vector>

class BossHumanoidController;
class BossJumping;
class Health;
class PositionClamping;
class Weapon;

class Boss : public engine::Component {
    WHIRL_TYPE(Boss, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Boss>& t);

    float moveSpeed = 3;  ///< units per second
    float maxDuration = 1.5f;
    float minDuration = 0.5f;
    float maxDelay = 1.5f;
    float minDelay = 0.5f;
    std::vector<engine::Ref<Weapon>> weapons;
    float spinningSpeed = 1;
    engine::Ref<BossHumanoidController> humanoidController;
    engine::Ref<Health> health;
    engine::Ref<engine::Animator> animator;
    engine::Ref<BossJumping> bossJumping;
    engine::Ref<PositionClamping> positionClamping;
    float currentDuration = 0;  ///< seconds left of the current move
    float currentDelay = 0;     ///< seconds left of the current pause
    engine::Vector3 vector;     ///< velocity of the current move
    bool isVictory = false;
    bool isDead = false;

    void FacePlayer();
    void Spin();
    void SetIsJumping(bool isJumping);
    void Impact();
    void Die();
    void Win();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void MoveRandomly();
    void Fire(int whichArm);
    void StopFighting();
    void StepMovement();
    void StepVictoryTurn();
};
