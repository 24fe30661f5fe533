#pragma once
/// StateUIController: shows the game-over panel in GameEnded and hides it in every
/// other state, through the panel's visibility controller (animated).

#include "engine/core/Component.hpp"
#include "template/flow/GameOverUI.hpp"
#include "template/flow/StateGameController.hpp"

namespace Mirefold {

class StateUIController : public engine::Component {
    WHIRL_TYPE(StateUIController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateUIController>& t);

    engine::Ref<GameOverUI> gameOverUI;
    GameOverUI* GetGameOverUI() const { return gameOverUI.Get(); }

    void SetState(StateGameController::State state);

private:
    void SetPrepareUI();
    void SetPlayingUI();
    void SetPauseUI();
    void SetGameOverUI();
    void ShowPanel(bool show);
};

}  // namespace Mirefold
