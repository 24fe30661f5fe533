#include "template/flow/GameOverUI.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void GameOverUI::Describe(engine::TypeBuilder<GameOverUI>& t) {
    t.Field("replayButton", &GameOverUI::replayButton);
    t.Field("nextButton", &GameOverUI::nextButton);
    t.Field("title", &GameOverUI::title, "the panel's title line").Required();
    t.Operation("SetTitle", &GameOverUI::SetTitle);
}

void GameOverUI::OnCreate() {
    if (replayButton) replayButton->AddClickListener(this, &GameOverUI::RaiseReplay);
    if (nextButton) nextButton->AddClickListener(this, &GameOverUI::RaiseNext);
}

void GameOverUI::SetTitle(const std::string& text) {
    if (title) title->SetText(text);
}

// Switches the object carrying each button, so whatever else sits on that object goes with it.
void GameOverUI::SetButtonGroup(bool enableReplay, bool enableNext) {
    if (replayButton) replayButton->Owner().SetActive(enableReplay);
    if (nextButton) nextButton->Owner().SetActive(enableNext);
}

}  // namespace Mirefold
