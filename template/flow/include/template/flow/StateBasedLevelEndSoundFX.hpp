#pragma once
/// StateBasedLevelEndSoundFX: plays the win or the lose sound when a level ends. It sits
/// beside the game loop's StateGameController, which it finds there.

#include "engine/core/Component.hpp"
#include "engine/audio/AudioSource.hpp"
#include "template/flow/StateGameController.hpp"

namespace Mirefold {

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

}  // namespace Mirefold
