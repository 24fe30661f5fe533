/*
 * Keeps the character standing: every UpdateBehaviour sends a zero velocity through
 * detail::ApplyMove, the same output path Patrol uses, so the stop request is renewed each time
 * and needs no state of its own.
 */
#include "template/behaviour/Idle.hpp"

#include "CharacterMoveOutput.hpp"

namespace Mirefold::StateMachineBehaviour {

void Idle::Describe(engine::TypeBuilder<Idle>& t) {
    t.Field("characterController", &Idle::characterController, "receives the stop request");
    t.Field("animator", &Idle::animator, "receives the blend value 0");
    t.Field("MovingBlendKey", &Idle::MovingBlendKey, "animator float that receives the speed");
}

void Idle::UpdateBehaviour() {
    detail::ApplyMove(characterController.Get(), animator.Get(), MovingBlendKey,
                      engine::Vector3::Zero());
}

}  // namespace Mirefold::StateMachineBehaviour
