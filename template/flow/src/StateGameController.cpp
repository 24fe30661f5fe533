#include "template/flow/StateGameController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

#include <limits>
#include <string>

namespace Mirefold {

using engine::Routine;

void StateGameController::Describe(engine::TypeBuilder<StateGameController>& t) {
    t.Field("levelStorage", &StateGameController::levelStorage, "the ordered level list").Required();
    t.Field("endOfLevelBehaviour", &StateGameController::endOfLevelBehaviour,
            "what StartNextLevel does past the end of the list");
    t.Operation("StartNextLevel", &StateGameController::StartNextLevel);
    t.Operation("Pause", &StateGameController::Pause);
    t.Operation("Resume", &StateGameController::Resume);
}

void StateGameController::OnCreate() {
    CoroutineRunner& runner = CoroutineRunner::CreateCoroutineRunner(GetWorld(), false);
    runner.GetTransform().SetParent(&GetTransform(), true);
    levelLoadingRunner = runner;
}

// The loading routine runs on the runner but is this controller's code: it must not
// resume once the controller is gone, even when only the component was destroyed.
void StateGameController::OnDestroyed() {
    if (CoroutineRunner* runner = levelLoadingRunner.Get()) {
        runner->StopManagedCoroutine();
        GetWorld().Destroy(runner->Owner());
    }
}

void StateGameController::StartNextLevel() {
    if (!levelStorage) {
        engine::Log::Warning("StateGameController", "LevelStorage is null");
        return;
    }
    const int32_t won = playerAchievedLevel.Value();
    const int32_t index = won < 0 ? 0 : (won == std::numeric_limits<int32_t>::max() ? won : won + 1);
    StartLevel(levelStorage->GetLevel(index, endOfLevelBehaviour));
}

void StateGameController::StartLevel(LevelAsset* level) {
    if (!level || !levelLoadingRunner) return;
    levelLoadingRunner->StartManagedCoroutine(StartGameLoop(level), CoroutineRunner::InteruptBehaviour::Ignore);
}

void StateGameController::Pause() {
    if (currentState != State::Playing) return;
    if (LevelController* level = currentSession ? currentSession->GetLevelController() : nullptr) level->PauseLevel();
    SetCurrentState(State::Pause);
}

void StateGameController::Resume() {
    if (currentState != State::Pause) return;
    if (LevelController* level = currentSession ? currentSession->GetLevelController() : nullptr) level->ResumeLevel();
    SetCurrentState(State::Playing);
}

void StateGameController::SetCurrentState(State state) {
    if (state == currentState) return;
    currentState = state;
    StateChanged.Raise();
}

namespace {

// The load of one level while the loading routine waits for it. If the routine ends
// before a session took the level over (stopped, its object deactivated or destroyed),
// a level already brought in goes out again instead of staying orphaned in the scene; a
// load still in progress is the asset's to cancel when its load object is released.
class LevelLoadInFlight {
public:
    LevelLoadInFlight(LevelAsset& asset, engine::World& world)
        : asset_(&asset), load_(asset.LoadLevelAsync(world)) {}
    ~LevelLoadInFlight() {
        if (handedOver_ || !load_ || !load_->Finished()) return;
        LevelController* level = load_->GetLevelController();
        if (LevelAsset* asset = asset_.Get(); asset && level) asset->UnLoadLevelImmediately(*level);
    }
    LevelLoadInFlight(const LevelLoadInFlight&) = delete;
    LevelLoadInFlight& operator=(const LevelLoadInFlight&) = delete;

    bool Finished() const { return !load_ || load_->Finished(); }
    /// The loaded level, now the caller's; null when the load produced none.
    LevelController* HandOver() {
        handedOver_ = true;
        return load_ ? load_->GetLevelController() : nullptr;
    }

private:
    engine::Ref<LevelAsset> asset_;
    std::unique_ptr<LevelAsset::IAsyncLevelLoad> load_;
    bool handedOver_ = false;
};

}  // namespace

// Runs on the loading runner: the state stays as it is (Prepare or GameEnded) until the
// new session begins, and the old session stays current until then.
Routine StateGameController::StartGameLoop(engine::Ref<LevelAsset> level) {
    // The session being replaced is abandoned now: whatever its level does from here on
    // (it may end in this very frame) records nothing and changes no state.
    sessionRoutine.Stop();
    sessionRoutine.Reset();
    if (currentSession) {
        LevelAsset* oldAsset = currentSession->GetLevelAsset();
        LevelController* oldLevel = currentSession->GetLevelController();
        if (oldAsset && oldLevel) {
            std::unique_ptr<LevelAsset::IAsyncLevelUnload> unload = oldAsset->UnLoadLevelAsync(*oldLevel);
            co_await engine::WaitUntil([&unload] { return unload->Finished(); });
        }
    }
    if (!level) co_return;
    LevelLoadInFlight load(*level, GetWorld());
    co_await engine::WaitUntil([&load] { return load.Finished(); });
    LevelController* controller = load.HandOver();
    if (!controller) {
        engine::Log::Errorf("StateGameController", "level '{}' loaded without a level controller",
                            level ? level->Name() : std::string());
        co_return;
    }
    sessionRoutine = StartRoutine(GameLoopCR(std::make_shared<GameSession>(level.Get(), controller)));
}

namespace {

// Keeps the end-of-level handler subscribed exactly as long as the waiting routine
// exists, so a routine torn down early (its controller destroyed) leaves no handler
// pointing into its frame.
class LevelEndWatch {
public:
    explicit LevelEndWatch(LevelController& level) : level_(level) {
        level.LevelEnded.Add(engine::HandlerKey{this, 0}, [this](LevelController&) { ended_ = true; });
    }
    ~LevelEndWatch() {
        if (LevelController* level = level_.Get()) level->LevelEnded.Remove(engine::HandlerKey{this, 0});
    }
    LevelEndWatch(const LevelEndWatch&) = delete;
    LevelEndWatch& operator=(const LevelEndWatch&) = delete;
    bool Ended() const { return ended_; }

private:
    engine::Ref<LevelController> level_;
    bool ended_ = false;
};

}  // namespace

Routine StateGameController::GameLoopCR(std::shared_ptr<const GameSession> session) {
    currentSession = session;
    SetCurrentState(State::Playing);
    LevelController* level = session->GetLevelController();
    if (!level) co_return;
    {
        LevelEndWatch watch(*level);
        // A level taken away without ending (destroyed by hand) ends the wait too, so
        // no routine keeps polling for it; such a session records nothing.
        co_await engine::WaitUntil([&watch, &session] { return watch.Ended() || !session->GetLevelController(); });
        if (!watch.Ended()) co_return;
    }
    SetCurrentState(State::GameEnded);
    // Listeners of GameEnded have run; progress is written only now.
    LevelController* ended = session->GetLevelController();
    if (ended && ended->IsVictory() && levelStorage)
        playerAchievedLevel.Value(levelStorage->GetLevelIndex(session->GetLevelAsset()));
}

}  // namespace Mirefold
