#include "game/player/CharacterJumping.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/HumanoidController.hpp"

#include <algorithm>

void CharacterJumping::Describe(engine::TypeBuilder<CharacterJumping>& t) {
    t.Field("jumpForce", &CharacterJumping::jumpForce, "upward speed at take-off, units per second");
    t.Field("jumpThreshhold", &CharacterJumping::jumpThreshhold,
            "smallest rise of the marker within one frame that counts as a flick");
    t.Operation("StopJumping", &CharacterJumping::StopJumping);
}

void CharacterJumping::OnStart() {
    rgbody = Owner().GetComponent<engine::RigidBody>();
    if (!rgbody) {
        rgbody = &Owner().AddComponent<engine::RigidBody>();
        // Code turns the fighter's body; physics must not tip it over when it lands on a
        // shoulder or an edge.
        rgbody->SetConstraints(engine::kFreezeRotation);
    }
    characterState = Owner().GetComponent<CharacterState>();
    if (auto* movement = Owner().GetComponent<CharacterMovement>()) pointer = movement->pointer;
}

void CharacterJumping::OnUpdate() {
    const auto* input = engine::Input::Find(GetWorld());
    if (!input || !pointer) return;
    if (input->GetPointerDown()) {
        prevY = pointer->LocalPosition().y;
        return;
    }
    if (!input->GetPointer()) return;
    curY = pointer->LocalPosition().y;
    if (curY - prevY >= jumpThreshhold && !isJumping) {
        isJumping = true;
        if (rgbody) rgbody->SetVelocity({0, jumpForce, 0});
        SetHumanoidJumping(true);
        StartRoutine(CRWaitTillGrounded());
    }
    prevY = curY;
}

void CharacterJumping::OnAfterUpdate() {
    auto position = GetTransform().Position();
    if (position.y >= 0) return;
    position.y = 0;
    GetTransform().SetPosition(position);
}

engine::Routine CharacterJumping::CRWaitTillGrounded() {
    co_await engine::WaitSeconds(0.1f);
    co_await engine::WaitUntil([this] { return GetTransform().Position().y <= 0; });
    isJumping = false;
    SetHumanoidJumping(false);
    if (!isStopped) co_return;
    auto position = GetTransform().Position();
    position.y = std::max(position.y, 0.0f);
    GetTransform().SetPosition(position);
    if (rgbody) GetWorld().Destroy(*rgbody);
    GetWorld().Destroy(*this);
}

void CharacterJumping::SetHumanoidJumping(bool jumping) {
    if (characterState && characterState->humanoidController)
        characterState->humanoidController->SetIsJumping(jumping);
}
