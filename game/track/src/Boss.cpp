#include "game/track/Boss.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/player/BossHumanoidController.hpp"
#include "game/player/Health.hpp"
#include "game/player/PositionClamping.hpp"
#include "game/player/VictoryTurn.hpp"
#include "game/track/BossJumping.hpp"
#include "game/track/FighterParts.hpp"
#include "game/weapons/Weapon.hpp"

void Boss::Describe(engine::TypeBuilder<Boss>& t) {
    t.Field("moveSpeed", &Boss::moveSpeed, "speed of a random move, units per second");
    t.Field("maxDuration", &Boss::maxDuration, "longest move, seconds");
    t.Field("minDuration", &Boss::minDuration, "shortest move, seconds");
    t.Field("maxDelay", &Boss::maxDelay, "longest pause after a move, seconds");
    t.Field("minDelay", &Boss::minDelay, "shortest pause after a move, seconds");
    t.Field("weapons", &Boss::weapons, "the boss's weapons, one per arm");
    t.Field("spinningSpeed", &Boss::spinningSpeed, "written once to the arms animator");
    t.Operation("FacePlayer", &Boss::FacePlayer);
    t.Operation("Spin", &Boss::Spin);
    // The arms animator's events call Fire with the arm's index.
    t.Operation("Fire", &Boss::Fire);
    t.Operation("SetIsJumping", &Boss::SetIsJumping);
    t.Operation("Impact", &Boss::Impact);
    t.Operation("Die", &Boss::Die);
    t.Operation("Win", &Boss::Win);
}

// Each part looked up here may be missing, so the other methods test the reference before using
// it.
void Boss::OnStart() {
    auto& self = Owner();
    humanoidController = self.GetComponentInChildren<BossHumanoidController>(true);
    health = self.GetComponent<Health>();
    animator = self.GetComponent<engine::Animator>();
    bossJumping = self.GetComponent<BossJumping>();
    positionClamping = self.GetComponent<PositionClamping>();
    if (animator) animator->SetFloat("spinningSpeed", spinningSpeed);
    // The boss may always pass the character; only the arena's ends hold it.
    if (positionClamping) positionClamping->enableOpponentZClamp = false;
}

void Boss::FacePlayer() {
    if (humanoidController) humanoidController->GetReadyToSpin();
    if (health) health->SetHealthBarActive(true);
    if (bossJumping) bossJumping->SetEnabled(true);
    if (positionClamping) positionClamping->SetEnabled(true);
}

void Boss::Spin() {
    FighterParts::StartSpinning(animator.Get(), weapons);
    MoveRandomly();
}

// Picks a duration and one of two directions, then fixes the velocity for the whole move. With
// moveSpeed 2 and direction -1 the boss backs away at 2 units per second, and the run animation
// gets the same sign.
void Boss::MoveRandomly() {
    auto& random = GetWorld().GetRandom();
    currentDuration = random.Range(minDuration, maxDuration);
    const float direction = random.Value() > 0.5f ? 1.0f : -1.0f;
    if (humanoidController) humanoidController->SetRunInteger(static_cast<int>(direction));
    vector = GetTransform().Forward() * (moveSpeed * direction);
}

void Boss::OnUpdate() {
    if (isVictory) StepVictoryTurn();
    else StepMovement();
}

// At most one timer is above zero: a move that runs out draws the pause, and a pause that runs out
// draws the next move. With both spent the boss stands still, so keep minDelay and minDuration
// above zero or the cycle ends.
void Boss::StepMovement() {
    const float dt = DeltaTime();
    if (currentDuration > 0) {
        currentDuration -= dt;
        GetTransform().SetPosition(GetTransform().Position() + vector * dt);
        if (currentDuration <= 0) currentDelay = GetWorld().GetRandom().Range(minDelay, maxDelay);
    } else if (currentDelay > 0) {
        currentDelay -= dt;
        // Must come before MoveRandomly below, which sets the run value for the new move in the
        // same frame.
        if (humanoidController) humanoidController->SetRunInteger(0);
        if (currentDelay <= 0) MoveRandomly();
    }
}

// Turns the body a step per frame until VictoryTurn::Step returns true, then switches off the arms
// animator and this component, so no more updates follow.
void Boss::StepVictoryTurn() {
    if (!humanoidController) return;
    if (!VictoryTurn::Step(humanoidController->GetTransform(), DeltaTime())) return;
    if (animator) animator->SetEnabled(false);
    SetEnabled(false);
}

void Boss::Fire(int whichArm) {
    FighterParts::Fire(weapons, whichArm, humanoidController ? &humanoidController->GetTransform() : nullptr);
}

void Boss::SetIsJumping(bool isJumping) {
    if (humanoidController) humanoidController->SetIsJumping(isJumping);
}

void Boss::Impact() { engine::Log::Info("Boss", "boss impact"); }

void Boss::StopFighting() { FighterParts::StopFighting(Owner()); }

void Boss::Die() {
    if (isDead) return;
    isDead = true;
    StopFighting();
    auto& world = GetWorld();
    if (bossJumping) world.Destroy(*bossJumping);
    if (auto* body = Owner().GetComponent<engine::RigidBody>()) world.Destroy(*body);
    if (animator) animator->SetEnabled(false);
    if (humanoidController) world.Destroy(*humanoidController);
    world.Destroy(*this);
}

void Boss::Win() {
    if (isDead) return;
    FighterParts::StopSpinningForVictory(Owner(), animator.Get(), humanoidController.Get(), weapons);
    StopFighting();
    // Jumping is told to stop rather than destroyed, so a boss in mid-air still lands before its
    // body is removed.
    if (bossJumping) bossJumping->isStopped = true;
    isVictory = true;
}
