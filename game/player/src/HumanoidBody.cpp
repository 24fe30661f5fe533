/*
 * Passes a fighter's animation requests to the animator on its own object, which OnStart finds;
 * without one the requests have no effect.
 */
#include "game/player/HumanoidBody.hpp"

#include "engine/core/SceneObject.hpp"

void HumanoidBody::Describe(engine::TypeBuilder<HumanoidBody>& t) {
    t.Operation("SetRunInteger", &HumanoidBody::SetRunInteger);
    t.Operation("SetIsJumping", &HumanoidBody::SetIsJumping);
    t.Operation("Win", &HumanoidBody::Win);
    // Called by name through the delayed call.
    t.Operation("TriggerWinAnim", &HumanoidBody::TriggerWinAnim);
}

void HumanoidBody::OnStart() { animator = Owner().GetComponent<engine::Animator>(); }

void HumanoidBody::SetRunInteger(int run) {
    if (animator) animator->SetInteger("run", run);
}

void HumanoidBody::SetIsJumping(bool isJumping) {
    if (animator) animator->SetBool("isJumping", isJumping);
}

// Only schedules the trigger. The delayed call finds TriggerWinAnim by the name given in Describe,
// so the two strings must match.
void HumanoidBody::Win() { Invoke("TriggerWinAnim", kWinDelay); }

void HumanoidBody::TriggerWinAnim() {
    if (animator) animator->SetTrigger("win");
}

void HumanoidBody::FaceOpponent() {
    if (animator) animator->SetLayerWeight(kFacingLayer, 1);
}

void HumanoidBody::OnDestroyed() {
    // A removed body must stop animating, since a ragdoll may now own its pose.
    if (animator) animator->SetEnabled(false);
}
