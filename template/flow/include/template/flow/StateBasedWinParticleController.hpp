/*
 * Answers the controller's state changes by playing the win effect once a session has ended in
 * victory. The subscription is made in OnCreate, so gameController has to be set by then.
 */
#pragma once
/// StateBasedWinParticleController: plays a particle effect when a level is won.

#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "template/flow/StateGameController.hpp"

namespace Mirefold {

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
