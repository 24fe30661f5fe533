#pragma once
/// StateBasedGameLoopManager: starts the first level when the game launches and wires
/// the game-over panel's replay and next buttons to the game loop.

#include "engine/core/Component.hpp"
#include "template/flow/StateGameController.hpp"
#include "template/flow/StateUIController.hpp"

namespace Mirefold {

class StateBasedGameLoopManager : public engine::Component {
    WHIRL_TYPE(StateBasedGameLoopManager, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateBasedGameLoopManager>& t);

    engine::Ref<StateGameController> gameController;
    engine::Ref<StateUIController> stateUI;

protected:
    void OnCreate() override;
    /// The only place where the game starts its first level.
    void OnStart() override;
    void OnEdited() override;

private:
    void SwitchPanel();
    void SetButtons();
    void ReplayClicked();
    void NextClicked();
};

}  // namespace Mirefold
