#include "game/track/RobotObstacle.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/player/BossHumanoidController.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/Health.hpp"
#include "game/player/PositionClamping.hpp"
#include "game/player/VictoryTurn.hpp"
#include "game/track/FighterParts.hpp"
#include "game/weapons/LethalWeapon.hpp"
#include "game/weapons/Weapon.hpp"

void RobotObstacle::Describe(engine::TypeBuilder<RobotObstacle>& t) {
    t.Field("weapons", &RobotObstacle::weapons, "the robot's weapons, one per arm");
    t.Field("spinningSpeed", &RobotObstacle::spinningSpeed, "written once to the arms animator");
    t.Field("decreaseSpeedAmount", &RobotObstacle::decreaseSpeedAmount,
            "handed to the character's ChangeSpinningSpeed at the robot's death (a loss is negative)");
    t.Field("decreaseWeaponSizeAmount", &RobotObstacle::decreaseWeaponSizeAmount,
            "handed to the character's ChangeWeaponSize at the robot's death (a loss is negative)");
    t.Operation("FacePlayer", &RobotObstacle::FacePlayer);
    t.Operation("Spin", &RobotObstacle::Spin);
    // The arms animator's events call Fire with the arm's index.
    t.Operation("Fire", &RobotObstacle::Fire);
    t.Operation("Die", &RobotObstacle::Die);
    t.Operation("Win", &RobotObstacle::Win);
}

void RobotObstacle::OnCreate() { ChooseBlades(); }

// Considers only direct children of each weapon's object, and skips a weapon that has no blade
// among them. The other variants are left as they are.
void RobotObstacle::ChooseBlades() {
    auto& random = GetWorld().GetRandom();
    for (auto& weapon : weapons) {
        if (!weapon) continue;
        std::vector<LethalWeapon*> variants;
        auto& holder = weapon->Owner();
        for (int i = 0; i < holder.ChildCount(); ++i)
            if (auto* blade = holder.Child(i).GetComponent<LethalWeapon>()) variants.push_back(blade);
        if (variants.empty()) continue;
        // Relies on the integer Range leaving out its upper bound: three variants must give index
        // 0, 1 or 2.
        auto* picked = variants[static_cast<size_t>(random.Range(0, static_cast<int>(variants.size())))];
        picked->Owner().SetActive(true);
        picked->damage = 0;  // a robot's blades only look dangerous
    }
}

void RobotObstacle::OnStart() {
    humanoidController = Owner().GetComponentInChildren<BossHumanoidController>();
    animator = Owner().GetComponent<engine::Animator>();
    if (animator) animator->SetFloat("spinningSpeed", spinningSpeed);
    characterState = GetWorld().FindObjectOfType<CharacterState>();
    // The method is given by name, so the string must stay in step with the name registered in
    // Describe.
    Invoke("FacePlayer", kFacePlayerDelay);
}

void RobotObstacle::FacePlayer() {
    if (humanoidController) humanoidController->GetReadyToSpin();
}

void RobotObstacle::Spin() { FighterParts::StartSpinning(animator.Get(), weapons); }

void RobotObstacle::Fire(int whichArm) {
    FighterParts::Fire(weapons, whichArm, humanoidController ? &humanoidController->GetTransform() : nullptr);
}

void RobotObstacle::StopFighting() { FighterParts::StopFighting(Owner()); }

void RobotObstacle::Die() {
    // The price is paid once, however many senders of "Die" the robot's last frame has.
    if (isDead) return;
    isDead = true;
    StopFighting();
    auto& world = GetWorld();
    if (auto* body = Owner().GetComponent<engine::RigidBody>()) world.Destroy(*body);
    if (animator) animator->SetEnabled(false);
    if (characterState) {
        characterState->ChangeSpinningSpeed(decreaseSpeedAmount);
        characterState->ChangeWeaponSize(decreaseWeaponSizeAmount);
    }
    if (humanoidController) world.Destroy(*humanoidController);
    world.Destroy(*this);
}

// StopFighting takes away the collider and clamping, then isVictory lets OnUpdate begin the turn.
void RobotObstacle::Win() {
    if (isDead) return;
    FighterParts::StopSpinningForVictory(Owner(), animator.Get(), humanoidController.Get(), weapons);
    StopFighting();
    isVictory = true;
}

void RobotObstacle::OnUpdate() {
    if (!isVictory || !humanoidController) return;
    // Once the turn is complete, the arms animator and this component are switched off, which ends
    // the updates.
    if (!VictoryTurn::Step(humanoidController->GetTransform(), DeltaTime())) return;
    if (animator) animator->SetEnabled(false);
    SetEnabled(false);
}
