#include "template/flow/StateUIController.hpp"

#include "engine/core/SceneObject.hpp"
#include "template/ui/IUIVisibilityController.hpp"

namespace Mirefold {

void StateUIController::Describe(engine::TypeBuilder<StateUIController>& t) {
    t.Field("gameOverUI", &StateUIController::gameOverUI, "the panel; its object carries a visibility controller").Required();
}

// There is no default case, so a value outside the four states leaves the panel as it was.
void StateUIController::SetState(StateGameController::State state) {
    switch (state) {
        case StateGameController::State::Prepare: SetPrepareUI(); break;
        case StateGameController::State::Playing: SetPlayingUI(); break;
        case StateGameController::State::Pause: SetPauseUI(); break;
        case StateGameController::State::GameEnded: SetGameOverUI(); break;
    }
}

void StateUIController::SetPrepareUI() { ShowPanel(false); }
void StateUIController::SetPlayingUI() { ShowPanel(false); }
void StateUIController::SetPauseUI() { ShowPanel(false); }
void StateUIController::SetGameOverUI() { ShowPanel(true); }

void StateUIController::ShowPanel(bool show) {
    if (!gameOverUI) return;
    // Looked up on each call, not cached; a panel without one is left unchanged.
    IUIVisibilityController* visibility = FindVisibilityController(gameOverUI->Owner());
    if (!visibility) return;
    if (show)
        visibility->Show();
    else
        visibility->Hide();
}

}  // namespace Mirefold
