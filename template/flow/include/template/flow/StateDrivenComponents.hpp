#pragma once
/// Components that turn the game loop into a playable game without the loop knowing
/// about them: each listens to the controller's StateChanged.
///  - StateBasedGameLoopManager starts the first level and wires the panel's buttons.
///  - StateBasedLevelEndSoundFX plays a win or a lose sound when a level ends.
///  - StateBasedWinParticleController plays a particle effect after a win.

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"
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

class StateBasedLevelEndSoundFX : public engine::Component {
    WHIRL_TYPE(StateBasedLevelEndSoundFX, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateBasedLevelEndSoundFX>& t);

    engine::Ref<engine::AudioSource> winSound;
    engine::Ref<engine::AudioSource> loseSound;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    /// The controller on this object, looked up on first use.
    StateGameController* gameController();
    void OnStateChanged();

    engine::Ref<StateGameController> _gameController;
};

class StateBasedWinParticleController : public engine::Component {
    WHIRL_TYPE(StateBasedWinParticleController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateBasedWinParticleController>& t);

    engine::Ref<engine::ParticleSystem> winParticle;
    engine::Ref<StateGameController> gameController;

protected:
    void OnCreate() override;
    void OnEdited() override;

private:
    void OnStateChanged();
};

}  // namespace Mirefold
