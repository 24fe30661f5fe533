#include "template/flow/GameOverUI.hpp"
#include "template/flow/StateUIController.hpp"

#include "engine/core/SceneObject.hpp"
#include "template/ui/IUIVisibilityController.hpp"

namespace Mirefold {

void GameOverUI::Describe(engine::TypeBuilder<GameOverUI>& t) {
    t.Field("replayButton", &GameOverUI::replayButton);
    t.Field("nextButton", &GameOverUI::nextButton);
    t.Field("title", &GameOverUI::title, "the panel's title line");
    t.Operation("SetTitle", &GameOverUI::SetTitle);
}

void GameOverUI::OnCreate() {
    if (replayButton) replayButton->AddClickListener(this, &GameOverUI::RaiseReplay);
    if (nextButton) nextButton->AddClickListener(this, &GameOverUI::RaiseNext);
}

void GameOverUI::SetTitle(const std::string& text) {
    if (title) title->SetText(text);
}

void GameOverUI::SetButtonGroup(bool enableReplay, bool enableNext) {
    if (replayButton) replayButton->Owner().SetActive(enableReplay);
    if (nextButton) nextButton->Owner().SetActive(enableNext);
}

void StateUIController::Describe(engine::TypeBuilder<StateUIController>& t) {
    t.Field("gameOverUI", &StateUIController::gameOverUI, "the panel; its object carries a visibility controller");
}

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
    IUIVisibilityController* visibility = FindVisibilityController(gameOverUI->Owner());
    if (!visibility) return;
    if (show)
        visibility->Show();
    else
        visibility->Hide();
}

}  // namespace Mirefold
