#pragma once
/// GameOverUI: the game-over panel — a title line and the replay and next buttons,
/// whose clicks it raises as the Replay and Next events.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace Mirefold {

class GameOverUI : public engine::Component {
    WHIRL_TYPE(GameOverUI, engine::Component)

public:
    static void Describe(engine::TypeBuilder<GameOverUI>& t);

    engine::Event<> Replay;
    engine::Event<> Next;
    engine::Ref<engine::Button> replayButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Text> title;

    void SetTitle(const std::string& text);
    /// Activates or deactivates each button's object.
    void SetButtonGroup(bool enableReplay, bool enableNext);

protected:
    void OnCreate() override;

private:
    void RaiseReplay() { Replay.Raise(); }
    void RaiseNext() { Next.Raise(); }
};

}  // namespace Mirefold
