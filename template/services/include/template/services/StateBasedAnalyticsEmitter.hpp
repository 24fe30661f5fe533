#pragma once
/// StateBasedAnalyticsEmitter: watches the game loop and raises the analytics events —
/// level started on every entry into Playing (also back from Pause), level won after a
/// win — and writes the 1-based level number into the on-screen label.

#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"
#include "template/flow/StateGameController.hpp"

namespace Mirefold::Analytics {

class StateBasedAnalyticsEmitter : public engine::Component {
    WHIRL_TYPE(StateBasedAnalyticsEmitter, engine::Component)

public:
    static void Describe(engine::TypeBuilder<StateBasedAnalyticsEmitter>& t);

    engine::Ref<StateGameController> gameController;
    engine::Ref<engine::Text> levelText;

protected:
    void OnCreate() override;
    void OnEdited() override;

private:
    void OnLevelStarted();
    void OnLevelWon();
    int CurrentLevelIndex() const;
};

}  // namespace Mirefold::Analytics
