/*
 * Gives the game loop its panel, its end sounds and its win effect through three listeners on one
 * controller event. The controller stores the new state before it raises StateChanged, so each
 * handler can read the current state and the session's result from it. The loop manager also acts
 * back on the controller: it requests the first level and answers the panel's buttons.
 */
#include "template/flow/StateDrivenComponents.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

using State = StateGameController::State;

// --- StateBasedGameLoopManager -----------------------------------------------------------

void StateBasedGameLoopManager::Describe(engine::TypeBuilder<StateBasedGameLoopManager>& t) {
    t.Field("gameController", &StateBasedGameLoopManager::gameController);
    t.Field("stateUI", &StateBasedGameLoopManager::stateUI);
}

// Both references are read just once here, so one assigned later gets no handlers. Either may be
// unset, and the other is still connected.
void StateBasedGameLoopManager::OnCreate() {
    if (gameController) {
        gameController->StateChanged.Add(this, &StateBasedGameLoopManager::SwitchPanel);
        gameController->StateChanged.Add(this, &StateBasedGameLoopManager::SetButtons);
    }
    if (GameOverUI* panel = stateUI ? stateUI->GetGameOverUI() : nullptr) {
        panel->Replay.Add(this, &StateBasedGameLoopManager::ReplayClicked);
        panel->Next.Add(this, &StateBasedGameLoopManager::NextClicked);
    }
}

// With nothing won yet the stored index is -1, and the controller asks its storage for index 0.
void StateBasedGameLoopManager::OnStart() {
    if (gameController) gameController->StartNextLevel();
}

void StateBasedGameLoopManager::OnEdited() {
    if (!gameController) gameController = Owner().GetComponent<StateGameController>();
}

void StateBasedGameLoopManager::SwitchPanel() {
    if (stateUI && gameController) stateUI->SetState(gameController->CurrentState());
}

// Runs on each state change, not just at the end, so the next button is set again from the current
// result every time.
void StateBasedGameLoopManager::SetButtons() {
    GameOverUI* panel = stateUI ? stateUI->GetGameOverUI() : nullptr;
    if (panel && gameController) panel->SetButtonGroup(true, gameController->IsCurrentSessionVictory());
}

// Passes on the asset the session was made from, so a replay does not depend on the stored
// progress.
void StateBasedGameLoopManager::ReplayClicked() {
    const GameSession* session = gameController ? gameController->CurrentSession() : nullptr;
    if (session) gameController->StartLevel(session->GetLevelAsset());
}

// The controller writes a win to the stored index only after the GameEnded handlers have run. With
// 0 stored and level 1 just won, a call made later asks for index 2, while one from inside such a
// handler would still ask for 1.
void StateBasedGameLoopManager::NextClicked() {
    if (gameController) gameController->StartNextLevel();
}

// --- StateBasedLevelEndSoundFX -----------------------------------------------------------

void StateBasedLevelEndSoundFX::Describe(engine::TypeBuilder<StateBasedLevelEndSoundFX>& t) {
    t.Field("winSound", &StateBasedLevelEndSoundFX::winSound);
    t.Field("loseSound", &StateBasedLevelEndSoundFX::loseSound);
}

// The result is null when this object has no StateGameController, so each caller tests it.
StateGameController* StateBasedLevelEndSoundFX::gameController() {
    if (!_gameController) _gameController = Owner().GetComponent<StateGameController>();
    return _gameController.Get();
}

void StateBasedLevelEndSoundFX::OnCreate() {
    if (StateGameController* controller = gameController())
        controller->StateChanged.Add(this, &StateBasedLevelEndSoundFX::OnStateChanged);
}

// The controller may outlive this component, and a handler left behind would point at a destroyed
// object.
void StateBasedLevelEndSoundFX::OnDestroyed() {
    if (StateGameController* controller = gameController())
        controller->StateChanged.Remove(this, &StateBasedLevelEndSoundFX::OnStateChanged);
}

void StateBasedLevelEndSoundFX::OnStateChanged() {
    StateGameController* controller = gameController();
    if (!controller || controller->CurrentState() != State::GameEnded) return;
    // The level is still loaded in GameEnded, so its victory can be asked for directly. Either
    // sound may be unset, and that outcome is then silent.
    engine::AudioSource* sound = controller->IsCurrentSessionVictory() ? winSound.Get() : loseSound.Get();
    if (sound) sound->Play();
}

// --- StateBasedWinParticleController -----------------------------------------------------

void StateBasedWinParticleController::Describe(engine::TypeBuilder<StateBasedWinParticleController>& t) {
    t.Field("winParticle", &StateBasedWinParticleController::winParticle);
    t.Field("gameController", &StateBasedWinParticleController::gameController);
}

// Without a controller at this point nothing is subscribed and the effect does not play.
void StateBasedWinParticleController::OnCreate() {
    if (gameController) gameController->StateChanged.Add(this, &StateBasedWinParticleController::OnStateChanged);
}

void StateBasedWinParticleController::OnEdited() {
    if (!gameController) gameController = Owner().GetComponent<StateGameController>();
}

// Reads the result at the moment of the event, which works because the controller makes a session
// current before it enters Playing.
void StateBasedWinParticleController::OnStateChanged() {
    if (gameController->CurrentState() == State::GameEnded && gameController->IsCurrentSessionVictory() && winParticle)
        winParticle->Play();
}

}  // namespace Mirefold
