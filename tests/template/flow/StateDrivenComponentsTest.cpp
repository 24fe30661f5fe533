/*
 * Runs a small main scene from launch to level end and checks what the player would see and hear.
 * Ending a level brings up the panel, chooses the buttons, plays one of two sounds and starts the
 * particles after a win; a click on a button then loads the next level or the same one again.
 * These reactions come as frames are stepped, so a test has to step before it looks.
 */
#include "FlowFixture.hpp"
#include "template/flow/StateDrivenComponents.hpp"
#include "template/ui/CanvasGroupVisibility.hpp"

#include "engine/audio/AudioSystem.hpp"

#include <gmock/gmock.h>

namespace Mirefold::testing {
namespace {

using State = StateGameController::State;

// The main scene of a tiny game: the loop, the panel with its buttons and fade, the
// level-end sounds and the win particles, wired as a scene file would wire them.
class StateDrivenComponentsTest : public FlowFixture {
protected:
    StateGameController* controller = nullptr;
    GameOverUI* panel = nullptr;
    engine::Button* replay = nullptr;
    engine::Button* next = nullptr;
    engine::AudioSource* winSound = nullptr;
    engine::AudioSource* loseSound = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::AudioSystem* audio = nullptr;

    void SetUp() override {
        engine::AudioSystemOptions options;
        // Keeps the tests independent of a sound device; what was played is read from PlayRecords.
        options.forceNullBackend = true;
        audio = &GetWorld().AddModule<engine::AudioSystem>(GetWorld(), options);
        engine::AudioClip* clip = &clip_;
        clip_.SetPcm(8000, 1, std::vector<int16_t>(800, 100));

        // The batch stays open until SetUp returns, so it spans all the wiring below, including
        // fields that are assigned after their component was added.
        engine::World::CreationBatch batch(GetWorld());
        auto& loop = Create("GameLoop");
        controller = &loop.AddComponent<StateGameController>();
        controller->levelStorage = MakeStorage(2);

        auto& panelObject = Create("GameOver");
        // Has to stay the first child of the panel object, because PanelShown reads the active
        // flag of Child(0). The buttons sit below it and keep active flags of their own, so they
        // can be checked apart from the panel.
        auto& content = Create("Content", &panelObject.GetTransform());
        panel = &panelObject.AddComponent<GameOverUI>();
        auto& fade = panelObject.AddComponent<CanvasGroupVisibility>();
        fade._Container = &content.AddComponent<engine::RectTransform>();
        fade._CanvasGroup = &content.AddComponent<engine::CanvasGroup>();
        fade._AnimationTime = 0.1f;
        replay = &Create("Replay", &content.GetTransform()).AddComponent<engine::Button>();
        next = &Create("Next", &content.GetTransform()).AddComponent<engine::Button>();
        panel->replayButton = replay;
        panel->nextButton = next;

        auto& ui = loop.AddComponent<StateUIController>();
        ui.gameOverUI = panel;
        auto& manager = loop.AddComponent<StateBasedGameLoopManager>();
        manager.stateUI = &ui;
        engine::ComponentHooks::Edited(manager);  // takes the controller beside it

        winSound = &Create("Win").AddComponent<engine::AudioSource>();
        loseSound = &Create("Lose").AddComponent<engine::AudioSource>();
        winSound->clip = loseSound->clip = clip;
        auto& sounds = loop.AddComponent<StateBasedLevelEndSoundFX>();
        sounds.winSound = winSound;
        sounds.loseSound = loseSound;

        particles = &Create("Confetti").AddComponent<engine::ParticleSystem>();
        // Switched off so that IsPlaying can turn true only when something starts the particles
        // after a win.
        particles->playOnCreate = false;
        auto& win = Create("WinFx").AddComponent<StateBasedWinParticleController>();
        win.winParticle = particles;
        win.gameController = controller;
    }

    // The cast holds because the test assets create nothing but ScriptedLevel. A session must
    // exist, so step past the launch before calling this.
    ScriptedLevel& Level() { return static_cast<ScriptedLevel&>(*controller->CurrentSession()->GetLevelController()); }
    bool PanelShown() { return panel->Owner().Child(0).IsActiveSelf(); }
    void EndLevel(bool victory) {
        // The result is set before the level ends, so that whoever reacts to the end reads the
        // right one.
        Level().victory = victory;
        Level().EndLevel();
        // Longer than the panel's fade of 0.1 seconds, so the fade is over when the checks run.
        StepSeconds(0.2f);
    }
    int Plays(engine::AudioSource* source) {
        int n = 0;
        // Each comparison adds 0 or 1. Sources are told apart by the name of their object, so
        // "Win" and "Lose" must stay distinct.
        for (const auto& r : audio->PlayRecords()) n += r.source == source->Owner().Name();
        return n;
    }

    engine::AudioClip clip_;
};

TEST_F(StateDrivenComponentsTest, LaunchStartsLevelZeroAndHidesThePanel) {
    StepFrames(1);
    EXPECT_EQ(controller->CurrentState(), State::Prepare);  // loaded, session not yet begun
    StepFrames(1);
    EXPECT_EQ(controller->CurrentState(), State::Playing);
    EXPECT_EQ(storage.GetLevelIndex(controller->CurrentSession()->GetLevelAsset()), 0);
    EXPECT_FALSE(PanelShown());
}

TEST_F(StateDrivenComponentsTest, AWinShowsBothButtonsOneSoundAndTheParticles) {
    // Two steps reach Playing, as the launch test shows; before that there is no running level to
    // end.
    StepFrames(2);
    EndLevel(true);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(replay->Owner().IsActiveSelf());
    EXPECT_TRUE(next->Owner().IsActiveSelf());
    EXPECT_EQ(Plays(winSound), 1);
    EXPECT_EQ(Plays(loseSound), 0);
    EXPECT_TRUE(particles->IsPlaying());
}

TEST_F(StateDrivenComponentsTest, ALossShowsReplayOnlyAndTheLoseSound) {
    StepFrames(2);
    EndLevel(false);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(replay->Owner().IsActiveSelf());
    EXPECT_FALSE(next->Owner().IsActiveSelf());
    EXPECT_EQ(Plays(loseSound), 1);
    EXPECT_EQ(Plays(winSound), 0);
    EXPECT_FALSE(particles->IsPlaying());
}

TEST_F(StateDrivenComponentsTest, NextAfterAWinLoadsTheFollowingLevelAndReplayTheSameOne) {
    StepFrames(2);
    EndLevel(true);
    next->onClick.Raise();
    EXPECT_TRUE(PanelShown());  // stays up while the next level loads
    StepFrames(2);
    EXPECT_EQ(storage.GetLevelIndex(controller->CurrentSession()->GetLevelAsset()), 1);
    // The panel starts to fade only when the new level plays, so it needs its fade time before it
    // counts as hidden.
    StepSeconds(0.2f);
    EXPECT_FALSE(PanelShown());
    EndLevel(false);
    replay->onClick.Raise();
    StepFrames(2);
    EXPECT_EQ(storage.GetLevelIndex(controller->CurrentSession()->GetLevelAsset()), 1);
    // Level 1 was loaded once by the next button and once by replay, which shows that replay makes
    // a new instance.
    EXPECT_EQ(assets[1]->loads, 2);
}

TEST_F(StateDrivenComponentsTest, PauseHidesThePanel) {
    StepFrames(2);
    EndLevel(true);
    next->onClick.Raise();
    StepFrames(2);
    // No extra fade time is stepped before this call, so the panel has to end up hidden across the
    // change from Playing to Pause.
    controller->Pause();
    StepSeconds(0.2f);
    EXPECT_FALSE(PanelShown());
}

}  // namespace
}  // namespace Mirefold::testing
