/*
 * Turns an upward flick of the steering marker into a physics jump. OnUpdate compares the marker's
 * height between frames and launches the body, then a routine waits for the landing. isJumping is
 * set at take-off and cleared by that routine, so one jump runs at a time.
 */
#include "game/player/CharacterJumping.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/player/Grounding.hpp"
#include "engine/input/Input.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/HumanoidController.hpp"


void CharacterJumping::Describe(engine::TypeBuilder<CharacterJumping>& t) {
    t.Field("jumpForce", &CharacterJumping::jumpForce, "upward speed at take-off, units per second");
    t.Field("jumpThreshhold", &CharacterJumping::jumpThreshhold,
            "smallest rise of the marker within one frame that counts as a flick");
    t.Operation("StopJumping", &CharacterJumping::StopJumping);
}

void CharacterJumping::OnStart() {
    rgbody = &Grounding::UprightBody(Owner());
    characterState = Owner().GetComponent<CharacterState>();
    if (auto* movement = Owner().GetComponent<CharacterMovement>()) pointer = movement->pointer;
}

void CharacterJumping::OnUpdate() {
    const auto* input = engine::Input::Find(GetWorld());
    if (!input || !pointer) return;
    if (input->GetPointerDown()) {
        // A new press only sets the baseline, so the marker's leap to the finger is not taken for
        // a flick.
        prevY = pointer->LocalPosition().y;
        return;
    }
    if (!input->GetPointer()) return;
    curY = pointer->LocalPosition().y;
    // With a threshold of 0.3, a rise from 1.0 to 1.4 in one frame jumps, while two rises of 0.2
    // do not, because prevY follows each frame.
    if (curY - prevY >= jumpThreshhold && !isJumping) {
        isJumping = true;
        if (rgbody) rgbody->SetVelocity({0, jumpForce, 0});
        SetHumanoidJumping(true);
        StartRoutine(CRWaitTillGrounded());
    }
    prevY = curY;
}

void CharacterJumping::OnAfterUpdate() { Grounding::KeepAboveGround(GetTransform()); }

engine::Routine CharacterJumping::CRWaitTillGrounded() {
    // Take-off starts on the ground, where OnGround already holds; without this pause the wait
    // could end before the body has risen.
    co_await engine::WaitSeconds(0.1f);
    co_await engine::WaitUntil([this] { return Grounding::OnGround(GetTransform()); });
    isJumping = false;
    SetHumanoidJumping(false);
    if (!isStopped) co_return;
    Grounding::KeepAboveGround(GetTransform());
    if (rgbody) GetWorld().Destroy(*rgbody);
    GetWorld().Destroy(*this);
}

void CharacterJumping::SetHumanoidJumping(bool jumping) {
    if (characterState && characterState->humanoidController)
        characterState->humanoidController->SetIsJumping(jumping);
}
