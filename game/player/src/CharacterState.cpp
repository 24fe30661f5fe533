#include "game/player/CharacterState.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/math/MathUtil.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/CharacterJumping.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/FightingCam.hpp"
#include "game/player/Health.hpp"
#include "game/player/HumanoidController.hpp"
#include "game/player/MyCanvasController.hpp"
#include "game/player/PointerRelocator.hpp"
#include "game/player/PositionClamping.hpp"
#include "game/player/VictoryTurn.hpp"
#include "game/weapons/FiniteAmount.hpp"
#include "game/weapons/Weapon.hpp"

void CharacterState::Describe(engine::TypeBuilder<CharacterState>& t) {
    t.Field("canvasController", &CharacterState::canvasController, "the level's game canvas");
    t.Field("runningCam", &CharacterState::runningCam, "the pointer relocator on the running view");
    t.Field("fightingCam", &CharacterState::fightingCam, "the pointer relocator on the fighting view");
    t.Field("maxSpinningSpeed", &CharacterState::maxSpinningSpeed, "upper bound of the spinning speed");
    t.Field("minSpinningSpeed", &CharacterState::minSpinningSpeed, "lower bound of the spinning speed");
    t.Field("electricVFX", &CharacterState::electricVFX, "sparks whose rate shows the spinning speed");
    t.Field("maxEmissionRate", &CharacterState::maxEmissionRate, "spark rate at the highest speed, per second");
    t.Field("electricSound", &CharacterState::electricSound, "played on every increase of the speed");
    t.Field("requireWeaponsToRun", &CharacterState::requireWeaponsToRun,
            "true: weapons are snapped onto the arms before the run");
    t.Field("spinningSpeed", &CharacterState::spinningSpeed, "the speed at the start (not clamped)");
    t.Operation("ReadyToMove", &CharacterState::ReadyToMove);
    t.Operation("SwitchCameraToRunningState", &CharacterState::SwitchCameraToRunningState);
    t.Operation("StartMoving", &CharacterState::StartMoving);
    // The arms animator's events call Fire with the arm's index.
    t.Operation("Fire", &CharacterState::Fire);
    t.Operation("ChangeSpinningSpeed", &CharacterState::ChangeSpinningSpeed);
    t.Operation("ChangeWeaponSize", &CharacterState::ChangeWeaponSize);
    t.Operation("EnterBossStage", &CharacterState::EnterBossStage);
    t.Operation("InFightPos", &CharacterState::InFightPos);
    t.Operation("ReadyToFight", &CharacterState::ReadyToFight);
    t.Operation("SetRunInteger", &CharacterState::SetRunInteger);
    t.Operation("SetIsJumping", &CharacterState::SetIsJumping);
    t.Operation("Impact", &CharacterState::Impact);
    t.Operation("Die", &CharacterState::Die);
    t.Operation("Win", &CharacterState::Win);
}

void CharacterState::OnStart() {
    auto& self = Owner();
    humanoidController = self.GetComponentInChildren<HumanoidController>();
    characterMovement = self.GetComponent<CharacterMovement>();
    health = self.GetComponent<Health>();
    cameraController = GetWorld().FindObjectOfType<CameraController>();
    animator = self.GetComponent<engine::Animator>();
    if (animator) animator->SetFloat("spinningSpeed", spinningSpeed);
    audioSource = self.GetComponent<engine::AudioSource>();
    characterJumping = self.GetComponent<CharacterJumping>();
    positionClamping = self.GetComponent<PositionClamping>();
    // With no weapons to snap, the weapon menu is skipped and the canvas waits straight away for
    // the tap that starts the run.
    if (!requireWeaponsToRun && canvasController) canvasController->HideMenu(*this);
    // Counts the arms still without a collected weapon; WeaponCollected lowers it.
    notSnapCount = health ? static_cast<int>(health->weapons.size()) : 0;
}

// Leaves out empty entries, so a position in the result need not equal the arm's index. Fire
// therefore indexes health->weapons itself.
std::vector<Weapon*> CharacterState::Arms() const {
    std::vector<Weapon*> arms;
    if (health)
        for (auto& weapon : health->weapons)
            if (weapon) arms.push_back(weapon.Get());
    return arms;
}

void CharacterState::ReadyToMove() {
    if (canvasController) canvasController->HideUI(*this);
}

void CharacterState::SwitchCameraToRunningState() {
    // This starts a timed turn. StartMoving is called by HumanoidController when the turn
    // completes, so the character does not run while still facing back.
    if (humanoidController) humanoidController->TurnForward();
    if (cameraController && runningCam) cameraController->ChangeTarget(runningCam->GetTransform());
    // Hands the running view's marker to CharacterMovement, which does not steer without one.
    if (runningCam) runningCam->SetPointer();
}

void CharacterState::StartMoving() {
    if (characterMovement) characterMovement->SetEnabled(true);
    if (animator) animator->SetBool("isSpinningArms", true);
    for (auto* arm : Arms()) arm->SetTrailEnable(true);
}

void CharacterState::Fire(int whichArm) {
    const auto arms = health ? health->weapons : std::vector<engine::Ref<Weapon>>{};
    // The index comes from animation events, so a negative or too large one, or one whose weapon
    // is gone, is ignored.
    if (whichArm < 0 || whichArm >= static_cast<int>(arms.size()) || !arms[static_cast<size_t>(whichArm)]) return;
    // The body turns separately from the root, so its forward is the aiming direction; the root's
    // serves only when there is no body.
    const auto forward = humanoidController ? humanoidController->GetTransform().Forward() : GetTransform().Forward();
    arms[static_cast<size_t>(whichArm)]->Fire(forward);
}

void CharacterState::ChangeSpinningSpeed(float amount) {
    if (!FiniteAmount::Accept(amount, "CharacterState.ChangeSpinningSpeed", "amount")) return;
    spinningSpeed = engine::Mathf::Clamp(spinningSpeed + amount, minSpinningSpeed, maxSpinningSpeed);
    const float k = engine::Mathf::InverseLerp(minSpinningSpeed, maxSpinningSpeed, spinningSpeed);
    const float e = engine::Mathf::InverseLerp(kSparksFrom, 1, k);
    if (electricVFX) electricVFX->emissionRate = maxEmissionRate * e;
    if (animator) animator->SetFloat("spinningSpeed", spinningSpeed);
    if (amount > 0 && audioSource && electricSound) audioSource->PlayOneShot(electricSound.Get());
}

void CharacterState::ChangeWeaponSize(float amount) {
    if (!FiniteAmount::Accept(amount, "CharacterState.ChangeWeaponSize", "amount")) return;
    for (auto* arm : Arms()) arm->ChangeSize(amount);
}

// Snaps a collected weapon onto the next free arm, filling them from last to first. With two arms
// the first weapon goes to index 1 and the second to index 0; a third gets false. The count drops
// only after a successful snap, so a refused weapon uses up no arm.
bool CharacterState::WeaponCollected(Weapon& collectableWeapon) {
    if (notSnapCount < 1 || !health) return false;
    const auto& arm = health->weapons[static_cast<size_t>(notSnapCount - 1)];
    if (!arm) return false;
    collectableWeapon.Snap(arm->GetTransform());
    --notSnapCount;
    return true;
}

void CharacterState::EnterBossStage() {
    // From its next update CharacterMovement stops running and steering and slides to the middle;
    // InFightPos follows when it arrives.
    if (characterMovement) characterMovement->isMovingToFightPos = true;
    SetRunInteger(0);
    if (cameraController && fightingCam) cameraController->ChangeTarget(fightingCam->GetTransform());
    if (auto* capsule = Owner().GetComponent<engine::CapsuleCollider>()) GetWorld().Destroy(*capsule, 0.1f);
}

// Called by CharacterMovement at the end of its walk, just before it sets isFighting.
void CharacterState::InFightPos() {
    ReadyToFight();
    if (humanoidController) humanoidController->FaceBoss();
}

void CharacterState::ReadyToFight() {
    // From here drags are measured with the fighting view's marker in place of the running view's.
    if (fightingCam) fightingCam->SetPointer();
    // This also enables Health, which ignores hits while it is disabled.
    if (health) health->SetHealthBarActive(true);
    if (characterJumping) characterJumping->SetEnabled(true);
    if (positionClamping) positionClamping->SetEnabled(true);
}

void CharacterState::SetRunInteger(int run) {
    if (humanoidController) humanoidController->SetRunInteger(run);
}

void CharacterState::SetIsJumping(bool isJumping) {
    if (humanoidController) humanoidController->SetIsJumping(isJumping);
}

void CharacterState::Impact() {
    if (characterMovement) characterMovement->Impact();
}

// Shared by Die and Win: removes what moves the fighter or its view, so that neither input nor
// clamping acts on it afterwards.
void CharacterState::DisableControl() {
    auto& world = GetWorld();
    if (auto* collider = Owner().GetComponent<engine::Collider>()) world.Destroy(*collider);
    if (characterMovement) world.Destroy(*characterMovement);
    if (auto* clamping = Owner().GetComponent<PositionClamping>()) world.Destroy(*clamping);
    if (fightingCam) {
        // The framing component is found through fightingCam's owner, so it is dealt with before
        // fightingCam itself is destroyed.
        if (auto* framing = fightingCam->Owner().GetComponent<FightingCam>()) world.Destroy(*framing);
        world.Destroy(*fightingCam);
    }
}

void CharacterState::Die() {
    // "Die" reaches every component of the fighter; another sender must not run the
    // death a second time in the frame before this component is gone.
    if (isDead) return;
    isDead = true;
    auto& world = GetWorld();
    if (electricVFX) electricVFX->Stop();
    DisableControl();
    if (characterJumping) world.Destroy(*characterJumping);
    if (auto* body = Owner().GetComponent<engine::RigidBody>()) world.Destroy(*body);
    if (animator) animator->SetEnabled(false);
    if (humanoidController) world.Destroy(*humanoidController);
    world.Destroy(*this);
}

void CharacterState::Win() {
    if (animator) animator->SetBool("isSpinningArms", false);
    if (characterMovement) characterMovement->SetEnabled(false);
    SetRunInteger(0);
    if (humanoidController) humanoidController->Win();
    // Disabling the bar disables Health as well, so the winner takes no more damage.
    if (auto* ownHealth = Owner().GetComponent<Health>()) ownHealth->SetHealthBarActive(false);
    for (auto* arm : Arms()) arm->SetTrailEnable(false);
    DisableControl();
    if (characterJumping) characterJumping->isStopped = true;
    // Lets OnUpdate begin the victory turn, which this component carries out itself now that the
    // movement is gone.
    isVictory = true;
}

void CharacterState::OnUpdate() {
    if (isVictory) StepVictoryTurn();
}

void CharacterState::StepVictoryTurn() {
    if (!humanoidController) return;
    // Step returns false while the turn is still under way, so the lines below run only on the
    // frame that completes it.
    if (!VictoryTurn::Step(humanoidController->GetTransform(), DeltaTime())) return;
    humanoidController->Win();
    if (animator) animator->SetEnabled(false);
    // Ends the updates, so the completed turn is not stepped again.
    SetEnabled(false);
}
