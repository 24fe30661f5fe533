/*
 * Connects the game loop and its panel in both directions. State changes from the controller set
 * the panel's visibility and buttons, and the panel's replay and next clicks start levels on the
 * controller. OnCreate makes these connections and OnStart requests the first level.
 */
#include "template/flow/StateBasedGameLoopManager.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void StateBasedGameLoopManager::Describe(engine::TypeBuilder<StateBasedGameLoopManager>& t) {
    t.Field("gameController", &StateBasedGameLoopManager::gameController);
    t.Field("stateUI", &StateBasedGameLoopManager::stateUI);
}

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

void StateBasedGameLoopManager::OnStart() {
    if (gameController) gameController->StartNextLevel();
}

// Fills only an empty reference, so a controller chosen by hand is kept.
void StateBasedGameLoopManager::OnEdited() {
    if (!gameController) gameController = Owner().GetComponent<StateGameController>();
}

void StateBasedGameLoopManager::SwitchPanel() {
    if (stateUI && gameController) stateUI->SetState(gameController->CurrentState());
}

void StateBasedGameLoopManager::SetButtons() {
    GameOverUI* panel = stateUI ? stateUI->GetGameOverUI() : nullptr;
    // Replay is enabled whatever the outcome; next needs a victory.
    if (panel && gameController) panel->SetButtonGroup(true, gameController->IsCurrentSessionVictory());
}

// Before the first level has loaded there is no session, and the click does nothing. StartLevel
// drops a click that comes while a load is running.
void StateBasedGameLoopManager::ReplayClicked() {
    const GameSession* session = gameController ? gameController->CurrentSession() : nullptr;
    if (session) gameController->StartLevel(session->GetLevelAsset());
}

void StateBasedGameLoopManager::NextClicked() {
    if (gameController) gameController->StartNextLevel();
}

}  // namespace Mirefold
