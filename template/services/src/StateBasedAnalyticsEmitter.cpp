/*
 * Reports level starts and victories to the analytics manager by watching a game controller's
 * state. OnCreate subscribes two handlers to the same StateChanged event, and each one ignores the
 * states it is not meant for.
 */
#include "template/services/StateBasedAnalyticsEmitter.hpp"

#include "engine/core/SceneObject.hpp"
#include "template/services/AnalyticsManager.hpp"

#include <fmt/format.h>

namespace Mirefold::Analytics {

using State = StateGameController::State;

void StateBasedAnalyticsEmitter::Describe(engine::TypeBuilder<StateBasedAnalyticsEmitter>& t) {
    t.Field("gameController", &StateBasedAnalyticsEmitter::gameController);
    t.Field("levelText", &StateBasedAnalyticsEmitter::levelText, "on-screen level label");
}

void StateBasedAnalyticsEmitter::OnCreate() {
    // Without a controller nothing is subscribed. The handlers rely on this and use gameController
    // without testing it.
    if (!gameController) return;
    gameController->StateChanged.Add(this, &StateBasedAnalyticsEmitter::OnLevelStarted);
    gameController->StateChanged.Add(this, &StateBasedAnalyticsEmitter::OnLevelWon);
}

void StateBasedAnalyticsEmitter::OnEdited() {
    // Fills only an empty field, so a controller chosen by hand is kept.
    if (!gameController) gameController = Owner().GetComponent<StateGameController>();
}

int StateBasedAnalyticsEmitter::CurrentLevelIndex() const {
    const GameSession* session = gameController->CurrentSession();
    const LevelStorage* storage = gameController->GetLevelStorage();
    // -1 stands for an unknown level, when there is no session or no level storage.
    return session && storage ? storage->GetLevelIndex(session->GetLevelAsset()) : -1;
}

void StateBasedAnalyticsEmitter::OnLevelStarted() {
    if (gameController->CurrentState() != State::Playing) return;
    const int index = CurrentLevelIndex();
    if (AnalyticsManager* manager = AnalyticsManager::Instance.Get()) LevelStartedEvent::LevelStarted(*manager, index);
    // The label counts from one while the event carries the raw index: index 0 shows "Level 1". It
    // is updated even when there is no analytics manager.
    if (levelText) levelText->SetText(fmt::format("Level {}", index + 1));
}

void StateBasedAnalyticsEmitter::OnLevelWon() {
    // GameEnded covers lost games too, so the victory test is what limits the event to wins.
    if (gameController->CurrentState() != State::GameEnded || !gameController->IsCurrentSessionVictory()) return;
    if (AnalyticsManager* manager = AnalyticsManager::Instance.Get())
        LevelAchievedEvent::LevelAchieved(*manager, CurrentLevelIndex());
}

}  // namespace Mirefold::Analytics
