/*
 * Covers the state machine of the game loop, from loading a level through playing and pausing to
 * its end, and the stored index of the last level won. StartNextLevel derives the level from that
 * index and the end-of-level behaviour, while StartLevel is given one. Sessions begin, and level
 * ends are noticed, on a later step and not inside the call that caused them. The later tests
 * break into this path by restarting, deactivating or destroying objects between those steps.
 */
#include "FlowFixture.hpp"
#include "template/flow/StateGameController.hpp"

#include <gmock/gmock.h>

#include <limits>

namespace Mirefold::testing {
namespace {

using ::testing::ElementsAre;
using State = StateGameController::State;
using Behaviour = LevelStorage::EndOfLevelBehaviour;

class StateGameControllerTest : public FlowFixture {
protected:
    // Created with the fixture, before SetUp assigns the level list. It loads nothing by itself:
    // the state stays Prepare without a session until a test asks for a level.
    StateGameController& controller = Create("GameLoop").AddComponent<StateGameController>();
    std::vector<std::string> changes;  // "state@frame:stored"

    void SetUp() override {
        controller.levelStorage = MakeStorage(3);
        // An entry such as "3@3:-1" means state value 3 (GameEnded), frame 3 and stored index -1.
        // The expected strings contain the numeric values of State, so reordering that enum breaks
        // them.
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
        // The result must be in place before the end is raised. The step afterwards lets the
        // controller notice the end and, after a win, write the index.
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
    // StartNext used frames 1 and 2, so the end is noticed in frame 3.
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
    // The index stays at -1, so the next level is again -1 + 1 = 0.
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
    // The level looked up is the stored index plus one. Stored 2 gives 3, which is past the three
    // levels: Stay clamps it to 2 and LoopBack wraps it to 3 % 3 = 0.
    const Case cases[] = {
        {-1, Behaviour::Stay, 0}, {-1, Behaviour::LoopBack, 0}, {0, Behaviour::Stay, 1},
        {1, Behaviour::LoopBack, 2}, {2, Behaviour::Stay, 2},   {2, Behaviour::LoopBack, 0},
    };
    for (const Case& c : cases) {
        store->SetInt(StateGameController::kAchievedLevelKey, c.stored);
        controller.endOfLevelBehaviour = c.behaviour;
        StartNext();
        EXPECT_EQ(CurrentIndex(), c.expected) << "stored " << c.stored;
        // Ending in a loss leaves the stored index alone and gives the next case a finished level
        // to replace.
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
    // Index 2 + 1 = 3 was clamped to 2, so the win stores 2 again and the progress never runs past
    // the list.
    EXPECT_EQ(controller.playerAchievedLevel.Value(), 2);
    controller.endOfLevelBehaviour = Behaviour::LoopBack;
    StartNext();
    EXPECT_EQ(CurrentIndex(), 0);
    EndCurrent(true);
    // The stored index drops from 2 to 0: it holds the last level won, not the highest one
    // reached.
    EXPECT_EQ(controller.playerAchievedLevel.Value(), 0);
}

TEST_F(StateGameControllerTest, ReplayUnloadsTheFinishedInstanceAndLoadsAFreshOne) {
    StartNext();
    // The reference tests false once its object is destroyed. The asset is the same before and
    // after the replay, so only this tells the old instance from the new.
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
    // Comes before any step, while the first load is still in progress. The request is dropped and
    // not queued, so asset 2 is never loaded.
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
    // A second Pause must do nothing. The level therefore sees one Pause and one Resume, and
    // listeners see two changes: to Pause and back to Playing.
    controller.Pause();
    EXPECT_EQ(controller.CurrentState(), State::Pause);
    controller.Resume();
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    EXPECT_THAT(CurrentLevel().calls, ElementsAre("Pause", "Resume"));
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(StateGameControllerTest, WithoutALevelListNothingStarts) {
    // Without a list the request ends in a warning, and no load is left pending that a later step
    // could pick up.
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
    // The asset is not in the list, so its index is -1, and that replaces the stored 1.
    // StartNextLevel would then begin again at level 0.
    EXPECT_EQ(controller.playerAchievedLevel.Value(), -1);
}

TEST_F(StateGameControllerTest, TheRunnerLivesUnderTheController) {
    ASSERT_EQ(controller.Owner().ChildCount(), 1);
    EXPECT_EQ(controller.Owner().Child(0).Name(), "Coroutine-Runner");
}

TEST_F(StateGameControllerTest, DamagedOrExtremeStoredProgressStillStartsALevel) {
    struct Case {
        int32_t stored;
        Behaviour behaviour;
        int index;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Stored values below -1 count as no progress: -2 + 1 = -1 would give no level under LoopBack,
    // so 0 is expected. Adding one to kMax would overflow, so kMax itself is looked up: Stay
    // clamps it to 2, and LoopBack gives kMax % 3 = 1.
    const Case cases[] = {
        {-2, Behaviour::LoopBack, 0}, {-2, Behaviour::Stay, 0},    {-100, Behaviour::LoopBack, 0},
        {kMin, Behaviour::LoopBack, 0}, {kMax, Behaviour::Stay, 2}, {kMax, Behaviour::LoopBack, kMax % 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << (c.behaviour == Behaviour::Stay ? " Stay" : " LoopBack"));
        store->SetInt(StateGameController::kAchievedLevelKey, c.stored);
        controller.endOfLevelBehaviour = c.behaviour;
        controller.StartNextLevel();
        StepFrames(2);
        // An assertion that stops the test, because CurrentIndex reads through the session
        // pointer.
        ASSERT_NE(controller.CurrentSession(), nullptr);
        EXPECT_EQ(CurrentIndex(), c.index);
        EXPECT_EQ(controller.CurrentState(), State::Playing);
    }
}

TEST_F(StateGameControllerTest, ARestartInTheFrameTheLevelEndsAbandonsThatSession) {
    StartNext();
    changes.clear();
    CurrentLevel().victory = true;
    CurrentLevel().EndLevel();           // the boss dies...
    // No step has run since the level ended, so the controller has not seen the win yet. Giving up
    // the session gives up that win too, and the stored index stays at -1.
    controller.StartLevel(assets[2].get());  // ...as restart is pressed
    StepFrames(3);
    EXPECT_TRUE(changes.empty());  // still Playing: no GameEnded from the old session
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), -1);
    EXPECT_EQ(CurrentIndex(), 2);
}

TEST_F(StateGameControllerTest, RestartsLeaveNoRoutineBehind) {
    StartNext();
    // Taken while one session is running. Each restart has to end the old session's wait as it
    // adds its own, or the count would grow by one per round.
    const size_t routines = GetWorld().RunningRoutineCount();
    for (int i = 0; i < 4; ++i) {
        // Runs through assets 0, 1, 2 and 0, and the first round restarts the very asset that is
        // being played.
        controller.StartLevel(assets[i % 3].get());
        StepFrames(2);
        EXPECT_EQ(GetWorld().RunningRoutineCount(), routines) << "restart " << i;
    }
    // A level removed by hand ends its session's wait too, recording nothing.
    GetWorld().Destroy(CurrentLevel().Owner());
    StepFrames(2);
    EXPECT_EQ(GetWorld().RunningRoutineCount(), 0u);
    // No level end was reported, so the state stays at Playing although the session's routine is
    // gone.
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    EXPECT_EQ(controller.playerAchievedLevel.Value(), -1);
}

// Counts by exact name among the root objects of the main scene, which is where the test assets
// put their levels.
int CountRoots(engine::World& world, const std::string& name) {
    int n = 0;
    for (int i = 0; i < world.MainScene().RootCount(); ++i) n += world.MainScene().Root(i).Name() == name;
    return n;
}

TEST_F(StateGameControllerTest, DeactivatingTheControllerDuringALoadLeavesNoOrphanedLevel) {
    controller.StartNextLevel();  // Level0 is in the scene, its session not begun yet
    ASSERT_EQ(CountRoots(GetWorld(), "Level0"), 1);
    // Deactivation stops the load before its session can begin. The level that is already in the
    // scene must then be unloaded, or the next start would put a second "Level0" beside it.
    controller.Owner().SetActive(false);
    StepFrames(1);
    EXPECT_EQ(CountRoots(GetWorld(), "Level0"), 0);
    EXPECT_EQ(assets[0]->unloads, 1);
    controller.Owner().SetActive(true);
    StartNext();
    EXPECT_EQ(CountRoots(GetWorld(), "Level0"), 1);
    EXPECT_EQ(controller.CurrentState(), State::Playing);
}

TEST_F(StateGameControllerTest, DestroyingOnlyTheControllerDuringALoadEndsTheLoad) {
    assets[0]->pollsBeforeFinished = 2;  // the load is still running when the controller goes
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "at the end of the frame");
        // From here on the loop uses only `doomed`, not the fixture's controller, which was made
        // before the reset.
        ResetWorld();
        auto& doomed = Create("GameLoop").AddComponent<StateGameController>();
        doomed.levelStorage = storage;
        // Follows the object and not the component: only the controller is destroyed, so the
        // object has to outlive it while the runner below it goes.
        engine::Ref<engine::SceneObject> object = doomed.Owner();
        doomed.StartNextLevel();
        if (immediate)
            GetWorld().DestroyImmediate(doomed);
        else
            GetWorld().Destroy(doomed);
        StepFrames(4);  // the loading routine would resume on the freed controller here
        ASSERT_TRUE(object);
        EXPECT_EQ(object->ChildCount(), 0);  // its runner went with it
        EXPECT_EQ(GetWorld().RunningRoutineCount(), 0u);
        EXPECT_EQ(GetWorld().FindObjectOfType<StateGameController>(), nullptr);
    }
}

TEST_F(StateGameControllerTest, WithoutItsRunnerTheControllerStartsNothingAndDiesQuietly) {
    // Removes the runner behind the controller's back. Neither the start request nor the
    // controller's own destruction may then reach for it.
    GetWorld().DestroyImmediate(controller.Owner().Child(0));
    controller.StartNextLevel();
    StepFrames(2);
    EXPECT_EQ(controller.CurrentSession(), nullptr);
    GetWorld().DestroyImmediate(controller);
    // Gives anything left over from the destroyed controller a frame in which to show itself.
    StepFrames(1);
}

}  // namespace
}  // namespace Mirefold::testing
