/*
 * Turns the body from facing back to facing forward and then sets the character running.
 * TurnForward starts the turn by setting t to 0, OnUpdate advances it, and a negative t means that
 * no turn is running.
 */
#include "game/player/HumanoidController.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/player/CharacterState.hpp"

using engine::Quaternion;

void HumanoidController::Describe(engine::TypeBuilder<HumanoidController>& t) {
    t.Operation("TurnForward", &HumanoidController::TurnForward);
    t.Operation("FaceBoss", &HumanoidController::FaceBoss);
    // Called by name: the get-ready animation's event.
    t.Operation("EnbaleCustomAnimator", &HumanoidController::EnbaleCustomAnimator);
}

void HumanoidController::OnStart() {
    HumanoidBody::OnStart();
    characterState = Owner().GetComponentInParent<CharacterState>(true);
}

void HumanoidController::TurnForward() {
    t = 0;
    SetRunInteger(1);
    if (animator) animator->SetTrigger("tPose");
}

void HumanoidController::OnUpdate() {
    if (t < 0) return;
    // A full turn takes half a second: a frame of 0.25 s adds 0.5, so two of them complete it.
    t += 2.0f * DeltaTime();
    // Always from exactly facing back, whatever the body's rotation was.
    const Quaternion back = Quaternion::LookRotation({0, 0, -1});
    const Quaternion forward = Quaternion::LookRotation({0, 0, 1});
    GetTransform().SetRotation(Quaternion::Slerp(back, forward, t));
    if (t < 1) return;
    // Back to idle, so StartMoving is called once per turn.
    t = -1;
    if (characterState) characterState->StartMoving();
}

void HumanoidController::EnbaleCustomAnimator() {
    if (!characterState) return;
    // The arms are animated from the character's object, not from this body's inherited animator.
    if (auto* arms = characterState->Owner().GetComponent<engine::Animator>()) arms->SetEnabled(true);
}
