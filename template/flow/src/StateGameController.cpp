#include "template/flow/StateGameController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Mirefold {

using engine::Routine;

void StateGameController::Describe(engine::TypeBuilder<StateGameController>& t) {
    t.Field("levelStorage", &StateGameController::levelStorage, "the ordered level list");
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

void StateGameController::StartNextLevel() {
    if (!levelStorage) {
        engine::Log::Warning("StateGameController", "LevelStorage is null");
        return;
    }
    const int index = playerAchievedLevel.Value() + 1;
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

// Runs on the loading runner: the state stays as it is (Prepare or GameEnded) until the
// new session begins, and the old session stays current until then.
Routine StateGameController::StartGameLoop(engine::Ref<LevelAsset> level) {
    if (currentSession) {
        LevelAsset* oldAsset = currentSession->GetLevelAsset();
        LevelController* oldLevel = currentSession->GetLevelController();
        if (oldAsset && oldLevel) {
            std::unique_ptr<LevelAsset::IAsyncLevelUnload> unload = oldAsset->UnLoadLevelAsync(*oldLevel);
            co_await engine::WaitUntil([&unload] { return unload->Finished(); });
        }
    }
    if (!level) co_return;
    std::unique_ptr<LevelAsset::IAsyncLevelLoad> load = level->LoadLevelAsync(GetWorld());
    co_await engine::WaitUntil([&load] { return load->Finished(); });
    LevelController* controller = load->GetLevelController();
    if (!controller) {
        engine::Log::Errorf("StateGameController", "level '{}' loaded without a level controller", level->Name());
        co_return;
    }
    StartRoutine(GameLoopCR(std::make_shared<GameSession>(level.Get(), controller)));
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
        co_await engine::WaitUntil([&watch] { return watch.Ended(); });
    }
    SetCurrentState(State::GameEnded);
    // Listeners of GameEnded have run; progress is written only now.
    LevelController* ended = session->GetLevelController();
    if (ended && ended->IsVictory() && levelStorage)
        playerAchievedLevel.Value(levelStorage->GetLevelIndex(session->GetLevelAsset()));
}

}  // namespace Mirefold
