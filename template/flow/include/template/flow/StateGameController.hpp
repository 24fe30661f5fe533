#pragma once
/// StateGameController: the spine of the game — the four-state loop (Prepare, Playing,
/// Pause, GameEnded), the level list, the persisted index of the level won last, and the
/// current session. Everything that reacts to the game's progress listens to
/// StateChanged and reads CurrentState and CurrentSession.
///
/// Owns the runner object it creates under its own object; loading runs there and ends
/// with the controller, whichever of the two goes first. A session that a new start
/// abandons (or a load that is stopped half-way) records nothing and changes no state;
/// a level an abandoned load had already brought in is taken out again.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "template/flow/CoroutineRunner.hpp"
#include "template/flow/GameSession.hpp"
#include "template/flow/LevelStorage.hpp"
#include "template/flow/PlayerPrefPersistent.hpp"

#include <memory>

namespace Mirefold {

class StateGameController : public engine::Component {
    WHIRL_TYPE(StateGameController, engine::Component)

public:
    enum class State : int32_t { Prepare = 0, Playing = 1, Pause = 2, GameEnded = 3 };
    static constexpr const char* kAchievedLevelKey = "PLAYER_ACHIEVED_LEVEL";

    static void Describe(engine::TypeBuilder<StateGameController>& t);

    /// Raised after every change of the state, never for a repeated value.
    engine::Event<> StateChanged;
    engine::Ref<LevelStorage> levelStorage;
    LevelStorage::EndOfLevelBehaviour endOfLevelBehaviour = LevelStorage::EndOfLevelBehaviour::Stay;
    /// The list index of the level most recently won; -1 when none yet.
    PlayerPrefPersistent::Int playerAchievedLevel{kAchievedLevelKey, -1};

    State CurrentState() const { return currentState; }
    LevelStorage* GetLevelStorage() const { return levelStorage.Get(); }
    /// The session of the loaded level; null until the first level has loaded.
    const GameSession* CurrentSession() const { return currentSession.get(); }
    /// True when a session exists and its level reports a victory.
    bool IsCurrentSessionVictory() const {
        LevelController* level = currentSession ? currentSession->GetLevelController() : nullptr;
        return level && level->IsVictory();
    }

    /// Starts the level after the one won last (clamped or wrapped past the end). Any
    /// stored value below -1 (a damaged store) counts as "nothing won yet".
    void StartNextLevel();
    /// Unloads the current level, loads `level` and begins a session; dropped while an
    /// earlier load still runs.
    void StartLevel(LevelAsset* level);
    void Pause();
    void Resume();

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void SetCurrentState(State state);
    engine::Routine StartGameLoop(engine::Ref<LevelAsset> level);
    engine::Routine GameLoopCR(std::shared_ptr<const GameSession> session);

    State currentState = State::Prepare;
    std::shared_ptr<const GameSession> currentSession;
    engine::Ref<CoroutineRunner> levelLoadingRunner;
    engine::RoutineHandle sessionRoutine;  // the GameLoopCR of the current session
};

}  // namespace Mirefold

WHIRL_ENUM(Mirefold::StateGameController::State, {"Prepare", Mirefold::StateGameController::State::Prepare},
           {"Playing", Mirefold::StateGameController::State::Playing},
           {"Pause", Mirefold::StateGameController::State::Pause},
           {"GameEnded", Mirefold::StateGameController::State::GameEnded})
