#include "game/track/BossJumping.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/player/BossHumanoidController.hpp"
#include "game/track/Boss.hpp"

#include <algorithm>

void BossJumping::Describe(engine::TypeBuilder<BossJumping>& t) {
    t.Field("jumpForce", &BossJumping::jumpForce, "upward speed at take-off, units per second");
    t.Field("jumpMaxDelay", &BossJumping::jumpMaxDelay, "longest wait before a jump, seconds");
    t.Field("jumpMinDelay", &BossJumping::jumpMinDelay, "shortest wait before a jump, seconds");
    t.Operation("StopJumping", &BossJumping::StopJumping);
}

float BossJumping::DrawDelay() { return GetWorld().GetRandom().Range(jumpMinDelay, jumpMaxDelay); }

void BossJumping::OnStart() {
    rgbody = Owner().GetComponent<engine::RigidBody>();
    if (!rgbody) {
        rgbody = &Owner().AddComponent<engine::RigidBody>();
        // Code turns the fighter's body; physics must not tip it over when it lands on a
        // shoulder or an edge.
        rgbody->SetConstraints(engine::kFreezeRotation);
    }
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

void BossJumping::OnAfterUpdate() {
    auto position = GetTransform().Position();
    if (position.y >= 0) return;
    position.y = 0;
    GetTransform().SetPosition(position);
}

engine::Routine BossJumping::CRWaitTillGrounded() {
    co_await engine::WaitSeconds(0.1f);
    co_await engine::WaitUntil([this] { return GetTransform().Position().y <= 0; });
    isJumping = false;
    SetHumanoidJumping(false);
    delay = DrawDelay();
    if (!isStopped) co_return;
    auto position = GetTransform().Position();
    position.y = std::max(position.y, 0.0f);
    GetTransform().SetPosition(position);
    if (rgbody) GetWorld().Destroy(*rgbody);
    GetWorld().Destroy(*this);
}

void BossJumping::SetHumanoidJumping(bool jumping) {
    if (boss && boss->humanoidController) boss->humanoidController->SetIsJumping(jumping);
}
