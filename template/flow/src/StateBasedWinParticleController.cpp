/*
 * Plays the win effect from the controller's state event. The event carries no data, so the
 * handler asks the controller for both the state and the result.
 */
#include "template/flow/StateBasedWinParticleController.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

using State = StateGameController::State;

void StateBasedWinParticleController::Describe(engine::TypeBuilder<StateBasedWinParticleController>& t) {
    t.Field("winParticle", &StateBasedWinParticleController::winParticle);
    t.Field("gameController", &StateBasedWinParticleController::gameController);
}

void StateBasedWinParticleController::OnCreate() {
    if (gameController) gameController->StateChanged.Add(this, &StateBasedWinParticleController::OnStateChanged);
}

// Takes the controller from the same object only when none is set, leaving an explicit choice
// alone.
void StateBasedWinParticleController::OnEdited() {
    if (!gameController) gameController = Owner().GetComponent<StateGameController>();
}

void StateBasedWinParticleController::OnStateChanged() {
    // Pausing and resuming also raise the event; the state test filters them out.
    if (gameController->CurrentState() == State::GameEnded && gameController->IsCurrentSessionVictory() && winParticle)
        winParticle->Play();
}

}  // namespace Mirefold
