#include "FlowFixture.hpp"
#include "template/flow/StateGameController.hpp"

#include <gmock/gmock.h>

namespace Mirefold::testing {
namespace {

using ::testing::ElementsAre;
using State = StateGameController::State;
using Behaviour = LevelStorage::EndOfLevelBehaviour;

class StateGameControllerTest : public FlowFixture {
protected:
    StateGameController& controller = Create("GameLoop").AddComponent<StateGameController>();
    std::vector<std::string> changes;  // "state@frame:stored"

    void SetUp() override {
        controller.levelStorage = MakeStorage(3);
        controller.StateChanged.Add(engine::HandlerKey{&changes, 0}, [this] {
            changes.push_back(std::to_string(static_cast<int>(controller.CurrentState())) + "@" +
                              std::to_string(GetWorld().GetTime().frameCount) + ":" +
                              std::to_string(controller.playerAchievedLevel.Value()));
        });
    }

    ScriptedLevel& CurrentLevel() {
        return static_cast<ScriptedLevel&>(*controller.CurrentSession()->GetLevelController());
    }
    int CurrentIndex() { return storage.GetLevelIndex(controller.CurrentSession()->GetLevelAsset()); }
    /// Loads through StartNextLevel and steps until the session has begun.
    void StartNext() {
        controller.StartNextLevel();
        StepFrames(2);
    }
    void EndCurrent(bool victory) {
        CurrentLevel().victory = victory;
        CurrentLevel().EndLevel();
        StepFrames(1);
    }
};

TEST_F(StateGameControllerTest, FirstLaunchLoadsIndexZeroAndThenEntersPlaying) {
    EXPECT_EQ(controller.CurrentState(), State::Prepare);
    EXPECT_EQ(controller.CurrentSession(), nullptr);
    controller.StartNextLevel();
    EXPECT_EQ(assets[0]->loads, 1);  // instantiated inside the call
    EXPECT_TRUE(changes.empty());    // but the session begins at the next check
    StepFrames(1);
    EXPECT_THAT(changes, ElementsAre("1@1:-1"));
    EXPECT_EQ(CurrentIndex(), 0);
}

TEST_F(StateGameControllerTest, GameEndedIsSeenAtTheNextCheckAndProgressIsWrittenAfterTheListeners) {
    StartNext();
    changes.clear();
    CurrentLevel().EndLevel();
    EXPECT_EQ(controller.CurrentState(), State::Playing);  // not inside the level's call
    StepFrames(1);
    // Listeners saw GameEnded with the old stored value; the index was written after.
    EXPECT_THAT(changes, ElementsAre("3@3:-1"));
    EXPECT_EQ(controller.playerAchievedLevel.Value(), 0);
}

TEST_F(StateGameControllerTest, LosingKeepsProgressSoTheSameLevelComesAgain) {
    StartNext();
    EndCurrent(false);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), -1);
    StartNext();
    EXPECT_EQ(CurrentIndex(), 0);
    EXPECT_EQ(assets[0]->unloads, 1);
}

TEST_F(StateGameControllerTest, ProgressionTableForStayAndLoopBack) {
    struct Case {
        int stored;
        Behaviour behaviour;
        int expected;
    };
    const Case cases[] = {
        {-1, Behaviour::Stay, 0}, {-1, Behaviour::LoopBack, 0}, {0, Behaviour::Stay, 1},
        {1, Behaviour::LoopBack, 2}, {2, Behaviour::Stay, 2},   {2, Behaviour::LoopBack, 0},
    };
    for (const Case& c : cases) {
        store->SetInt(StateGameController::kAchievedLevelKey, c.stored);
        controller.endOfLevelBehaviour = c.behaviour;
        StartNext();
        EXPECT_EQ(CurrentIndex(), c.expected) << "stored " << c.stored;
        EndCurrent(false);
    }
}

TEST_F(StateGameControllerTest, WinningTheLastLevelWithStayReplaysItAndLoopBackCycles) {
    store->SetInt(StateGameController::kAchievedLevelKey, 1);
    StartNext();
    EndCurrent(true);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), 2);
    StartNext();
    EXPECT_EQ(CurrentIndex(), 2);
    EndCurrent(true);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), 2);
    controller.endOfLevelBehaviour = Behaviour::LoopBack;
    StartNext();
    EXPECT_EQ(CurrentIndex(), 0);
    EndCurrent(true);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), 0);
}

TEST_F(StateGameControllerTest, ReplayUnloadsTheFinishedInstanceAndLoadsAFreshOne) {
    StartNext();
    engine::Ref<LevelController> first(CurrentLevel());
    EndCurrent(true);
    LevelAsset* asset = controller.CurrentSession()->GetLevelAsset();
    controller.StartLevel(asset);
    EXPECT_EQ(controller.CurrentState(), State::GameEnded);  // unchanged while loading
    StepFrames(2);
    EXPECT_FALSE(first);
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    EXPECT_EQ(assets[0]->loads, 2);
}

TEST_F(StateGameControllerTest, LoadsAreIgnoredWhileOneRuns) {
    controller.StartNextLevel();
    controller.StartLevel(assets[2].get());
    StepFrames(2);
    EXPECT_EQ(CurrentIndex(), 0);
    EXPECT_EQ(assets[2]->loads, 0);
}

TEST_F(StateGameControllerTest, StartingALevelMidSessionAbandonsTheOldSession) {
    StartNext();
    engine::Ref<LevelController> first(CurrentLevel());
    controller.StartLevel(assets[1].get());
    StepFrames(2);
    EXPECT_FALSE(first);
    EXPECT_EQ(CurrentIndex(), 1);
    EndCurrent(true);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), 1);  // only the new session recorded
}

TEST_F(StateGameControllerTest, PauseAndResumeOnlyInTheirStates) {
    controller.Pause();
    controller.Resume();
    EXPECT_TRUE(changes.empty());
    StartNext();
    changes.clear();
    controller.Resume();
    EXPECT_TRUE(changes.empty());
    controller.Pause();
    controller.Pause();
    EXPECT_EQ(controller.CurrentState(), State::Pause);
    controller.Resume();
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    EXPECT_THAT(CurrentLevel().calls, ElementsAre("Pause", "Resume"));
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(StateGameControllerTest, WithoutALevelListNothingStarts) {
    controller.levelStorage.Reset();
    controller.StartNextLevel();
    StepFrames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LevelStorage is null"));
    EXPECT_EQ(controller.CurrentState(), State::Prepare);
}

TEST_F(StateGameControllerTest, WinningALevelOutsideTheListWritesMinusOne) {
    TestLevelAsset stranger;
    store->SetInt(StateGameController::kAchievedLevelKey, 1);
    controller.StartLevel(&stranger);
    StepFrames(2);
    EndCurrent(true);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), -1);
}

TEST_F(StateGameControllerTest, TheRunnerLivesUnderTheController) {
    ASSERT_EQ(controller.Owner().ChildCount(), 1);
    EXPECT_EQ(controller.Owner().Child(0).Name(), "Coroutine-Runner");
}

}  // namespace
}  // namespace Mirefold::testing
