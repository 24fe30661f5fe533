/*
 * Passes a joystick's drag to a character controller and an animator on each physics step, after
 * OnCreate has put the character into its steered state. Each reference may be empty, which skips
 * just its own part.
 */
#include "template/utils/JoystickCharacterControl.hpp"

#include "engine/animation/Animator.hpp"
#include "template/utils/DragdollController.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"

namespace Mirefold::Template {

using engine::Vector3;

void JoystickCharacterControl::Describe(engine::TypeBuilder<JoystickCharacterControl>& t) {
    t.Field("input", &JoystickCharacterControl::input);
    t.Field("characterController", &JoystickCharacterControl::characterController);
    t.Field("dragdollController", &JoystickCharacterControl::dragdollController);
    t.Field("animator", &JoystickCharacterControl::animator);
    t.Field("movingBlendKey", &JoystickCharacterControl::movingBlendKey);
}

void JoystickCharacterControl::OnCreate() {
    if (characterController) characterController->SetEnabled(true);
    // The ragdoll stays animated (kinematic) while the character is steered.
    if (dragdollController) dragdollController->SetEnabled(false);
    if (animator) animator->SetEnabled(true);
}

void JoystickCharacterControl::OnPhysicsStep() {
    // Without an input a zero drag is still passed on, so the character stops instead of keeping
    // its last direction.
    const Vector3 drag = input ? input->NormalizedDrag() : Vector3::Zero();
    // The screen's vertical axis becomes depth: a drag of (0.6, 0.8) moves along (0.6, 0, 0.8).
    if (characterController) characterController->SetMoveDirection({drag.x, 0, drag.y});
    if (animator) animator->SetFloat(movingBlendKey, drag.Length());
}

}  // namespace Mirefold::Template
