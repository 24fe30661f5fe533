/*
 * Alternates between a countdown on the ground and a routine that watches the flight. OnUpdate
 * runs `delay` down and launches the body; the routine waits for the landing and draws a new
 * delay, which restarts the countdown. During the flight `delay` stays at or below zero, and that
 * alone keeps a second jump from starting, so the drawn delays must be positive.
 */
#include "game/track/BossJumping.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/player/Grounding.hpp"
#include "game/player/BossHumanoidController.hpp"
#include "game/track/Boss.hpp"


void BossJumping::Describe(engine::TypeBuilder<BossJumping>& t) {
    t.Field("jumpForce", &BossJumping::jumpForce, "upward speed at take-off, units per second");
    t.Field("jumpMaxDelay", &BossJumping::jumpMaxDelay, "longest wait before a jump, seconds");
    t.Field("jumpMinDelay", &BossJumping::jumpMinDelay, "shortest wait before a jump, seconds");
    t.Operation("StopJumping", &BossJumping::StopJumping);
}

float BossJumping::DrawDelay() { return GetWorld().GetRandom().Range(jumpMinDelay, jumpMaxDelay); }

void BossJumping::OnStart() {
    rgbody = &Grounding::UprightBody(Owner());
    boss = Owner().GetComponent<Boss>();
    delay = DrawDelay();
}

void BossJumping::OnUpdate() {
    if (delay <= 0) return;
    delay -= DeltaTime();
    if (delay > 0 || isStopped) return;
    isJumping = true;
    if (rgbody) rgbody->SetVelocity({0, jumpForce, 0});
    SetHumanoidJumping(true);
    StartRoutine(CRWaitTillGrounded());
}

void BossJumping::OnAfterUpdate() { Grounding::KeepAboveGround(GetTransform()); }

engine::Routine BossJumping::CRWaitTillGrounded() {
    // Gives the boss time to leave the ground, at most about 0.8 units at the default speed of 8;
    // otherwise the ground test could pass at take-off.
    co_await engine::WaitSeconds(0.1f);
    co_await engine::WaitUntil([this] { return Grounding::OnGround(GetTransform()); });
    isJumping = false;
    SetHumanoidJumping(false);
    delay = DrawDelay();
    if (!isStopped) co_return;
    Grounding::KeepAboveGround(GetTransform());
    if (rgbody) GetWorld().Destroy(*rgbody);
    GetWorld().Destroy(*this);
}

void BossJumping::SetHumanoidJumping(bool jumping) {
    if (boss && boss->humanoidController) boss->humanoidController->SetIsJumping(jumping);
}
