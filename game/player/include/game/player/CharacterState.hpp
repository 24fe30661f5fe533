#pragma once
/// CharacterState: the hub on the player character's root. It holds the spinning speed
/// and carries the character through its phases: waiting before the run, the start
/// turn, the run (pickups, walls, robots and track weapons act through the operations
/// below), the boss stage, the fight, and victory or death. Track objects, robots, the
/// boss trigger, the weapon menu, the canvas and the runner level act on the character
/// only through this component. Collaborators are looked up before the first frame;
/// all references are non-owning.

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"

class CameraController;
class CharacterJumping;
class CharacterMovement;
class Health;
class HumanoidController;
class MyCanvasController;
class PointerRelocator;
class PositionClamping;
class Weapon;

class CharacterState : public engine::Component {
    WHIRL_TYPE(CharacterState, engine::Component)

public:
    static void Describe(engine::TypeBuilder<CharacterState>& t);

    static constexpr float kSparksFrom = 0.3f;  ///< share of the speed range below which no sparks fly

    engine::Ref<MyCanvasController> canvasController;
    engine::Ref<PointerRelocator> runningCam;
    engine::Ref<PointerRelocator> fightingCam;
    float maxSpinningSpeed = 3;
    float minSpinningSpeed = 0.5f;
    engine::Ref<engine::ParticleSystem> electricVFX;
    float maxEmissionRate = 50;  ///< particles per second at the highest speed
    engine::Ref<engine::AudioClip> electricSound;
    bool requireWeaponsToRun = true;
    engine::Ref<HumanoidController> humanoidController;
    engine::Ref<CharacterMovement> characterMovement;
    engine::Ref<Health> health;
    engine::Ref<CameraController> cameraController;
    engine::Ref<engine::Animator> animator;  ///< the arms animator
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<CharacterJumping> characterJumping;
    engine::Ref<PositionClamping> positionClamping;
    bool isVictory = false;
    bool isDead = false;  ///< set by Die, which runs once
    float spinningSpeed = 1;
    int notSnapCount = 0;  ///< arms still free for a weapon collected on the track

    void ReadyToMove();
    void SwitchCameraToRunningState();
    void StartMoving();
    /// Signed changes, clamped; an amount that is not finite is refused (logged error).
    void ChangeSpinningSpeed(float amount);
    void ChangeWeaponSize(float amount);
    /// Snaps a weapon found on the track onto the last free arm; false when none is free.
    bool WeaponCollected(Weapon& collectableWeapon);
    void EnterBossStage();
    void InFightPos();
    void ReadyToFight();
    void SetRunInteger(int run);
    void SetIsJumping(bool isJumping);
    void Impact();
    void Die();
    void Win();

    /// The arms in the order Health lists them (empty before the first frame).
    std::vector<Weapon*> Arms() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Fire(int whichArm);
    void DisableControl();
    void StepVictoryTurn();
};
