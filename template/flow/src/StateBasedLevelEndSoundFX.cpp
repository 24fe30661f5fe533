/*
 * Chooses a sound from the session's result when the controller reaches GameEnded. The handler is
 * added on creation and removed on destruction, both through the same controller lookup.
 */
#include "template/flow/StateBasedLevelEndSoundFX.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

using State = StateGameController::State;

void StateBasedLevelEndSoundFX::Describe(engine::TypeBuilder<StateBasedLevelEndSoundFX>& t) {
    t.Field("winSound", &StateBasedLevelEndSoundFX::winSound);
    t.Field("loseSound", &StateBasedLevelEndSoundFX::loseSound);
}

// An empty reference is looked up again on each call, but only OnCreate subscribes, so a
// controller added later is found without being listened to.
StateGameController* StateBasedLevelEndSoundFX::gameController() {
    if (!_gameController) _gameController = Owner().GetComponent<StateGameController>();
    return _gameController.Get();
}

void StateBasedLevelEndSoundFX::OnCreate() {
    if (StateGameController* controller = gameController())
        controller->StateChanged.Add(this, &StateBasedLevelEndSoundFX::OnStateChanged);
}

void StateBasedLevelEndSoundFX::OnDestroyed() {
    if (StateGameController* controller = gameController())
        controller->StateChanged.Remove(this, &StateBasedLevelEndSoundFX::OnStateChanged);
}

void StateBasedLevelEndSoundFX::OnStateChanged() {
    StateGameController* controller = gameController();
    if (!controller || controller->CurrentState() != State::GameEnded) return;
    // Anything short of a reported victory counts as a loss, a missing session included.
    engine::AudioSource* sound = controller->IsCurrentSessionVictory() ? winSound.Get() : loseSound.Get();
    if (sound) sound->Play();
}

}  // namespace Mirefold
