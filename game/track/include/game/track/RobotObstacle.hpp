#pragma once
/// RobotObstacle: a robot on the track, built like the character. On creation each
/// weapon shows one randomly chosen blade variant made harmless; 0.1 s after its start
/// the robot gets ready, then spins its arms for as long as it lives and may fire a gun
/// from its animation data. Its death costs the character spinning speed and weapon
/// size (signed amounts, a loss is negative).

#include "engine/animation/Animator.hpp"
#include "engine/core/Component.hpp"

#include <vector>

class BossHumanoidController;
class CharacterState;
class Weapon;

class RobotObstacle : public engine::Component {
    WHIRL_TYPE(RobotObstacle, engine::Component)

public:
    static void Describe(engine::TypeBuilder<RobotObstacle>& t);

    static constexpr float kFacePlayerDelay = 0.1f;

    std::vector<engine::Ref<Weapon>> weapons;  ///< one per arm; Fire's indices
    float spinningSpeed = 1;
    float decreaseSpeedAmount = -0.2f;
    float decreaseWeaponSizeAmount = -0.05f;
    engine::Ref<BossHumanoidController> humanoidController;
    engine::Ref<engine::Animator> animator;  ///< the arms animator
    engine::Ref<CharacterState> characterState;
    bool isVictory = false;
    bool isDead = false;

    void FacePlayer();
    void Spin();
    void Die();
    void Win();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Fire(int whichArm);
    void StopFighting();
    void ChooseBlades();
};
