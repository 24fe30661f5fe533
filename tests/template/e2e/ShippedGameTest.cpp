// The shipped game as the executable runs it (app::Runtime, headless), checked through
// the input path: what the player sees on the game-over panel and which sound settings
// hold in the next run.

#include "ShippedRun.hpp"

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "template/flow/GameOverUI.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>

namespace Mirefold {
namespace {

using State = StateGameController::State;

class ShippedGameTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-shipped-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(dataDir); }
};

TEST_F(ShippedGameTest, ASoundSwitchTurnedOffOnTheStartScreenStaysOffInTheNextRun) {
    constexpr const char* kMusicLabel = "Canvas/MusicToggle/Label";
    constexpr const char* kEffectsLabel = "Canvas/EffectsToggle/Label";
    {
        ShippedRun run(dataDir);
        ASSERT_TRUE(run.Loaded());
        run.Frames(5);
        EXPECT_EQ(run.Find<engine::Text>(kMusicLabel).text, "Music: On");
        EXPECT_EQ(run.Decibels("BGM_Volume"), 0.0f);
        EXPECT_TRUE(run.Find<engine::AudioSource>("Music").IsPlaying());

        run.TapElement("Canvas/MusicToggle");
        EXPECT_EQ(run.Find<engine::Text>(kMusicLabel).text, "Music: Off");
        EXPECT_EQ(run.Decibels("BGM_Volume"), engine::AudioMixer::kMinimumDecibels);
        EXPECT_EQ(run.Decibels("FX_Volume"), 0.0f);
        EXPECT_EQ(run.Loop().CurrentState(), State::Playing);  // the tap went to the interface, not the level
    }
    {
        ShippedRun next(dataDir);
        ASSERT_TRUE(next.Loaded());
        // The stored switch reaches the mixer as the scene loads, before the music starts.
        EXPECT_EQ(next.Decibels("BGM_Volume"), engine::AudioMixer::kMinimumDecibels);
        next.Frames(5);
        EXPECT_EQ(next.Find<engine::Text>(kMusicLabel).text, "Music: Off");
        EXPECT_EQ(next.Find<engine::Text>(kEffectsLabel).text, "Effects: On");
        EXPECT_LT(next.Find<engine::AudioSource>("Music").EffectiveGain(), 1e-3f);

        next.TapElement("Canvas/EffectsToggle");
        next.TapElement("Canvas/MusicToggle");
    }
    ShippedRun third(dataDir);
    ASSERT_TRUE(third.Loaded());
    EXPECT_EQ(third.Decibels("BGM_Volume"), 0.0f);
    EXPECT_EQ(third.Decibels("FX_Volume"), engine::AudioMixer::kMinimumDecibels);
    EXPECT_EQ(third.Decibels("IMP_Volume"), engine::AudioMixer::kMinimumDecibels);
}

// The buttons that are shown sit centred under the title, whatever the result. The
// shipped tap sample shares the main scene's interface and ends a level with a few taps.
TEST_F(ShippedGameTest, TheGameOverButtonsThatAreShownAreCentred) {
    struct Case {
        const char* name;
        bool win;
    };
    for (const Case c : {Case{"after a loss", false}, Case{"after a win", true}}) {
        std::filesystem::remove_all(dataDir);
        ShippedRun run(dataDir, "TapSample");
        ASSERT_TRUE(run.Loaded());
        ASSERT_TRUE(run.FramesUntil([&] { return run.Loop().CurrentState() == State::Playing; })) << c.name;
        const engine::Vector2 middle = engine::Input::For(run.World()).ScreenSize() * 0.5f;
        ASSERT_TRUE(run.FramesUntil([&] {
            if (c.win) run.Tap(middle);
            return run.Loop().CurrentState() == State::GameEnded;
        })) << c.name;
        run.Frames(30);  // the panel fades in
        GameOverUI& panel = run.Panel();
        ASSERT_EQ(panel.title->text, c.win ? "VICTORY" : "DEFEAT") << c.name;
        ASSERT_EQ(panel.nextButton->Owner().IsActiveInHierarchy(), c.win) << c.name;

        const auto replay = run.ScreenRect("Canvas/GameOver/Content/Buttons/Replay");
        ASSERT_TRUE(replay) << c.name;
        if (c.win) {
            const auto next = run.ScreenRect("Canvas/GameOver/Content/Buttons/Next");
            ASSERT_TRUE(next) << c.name;
            EXPECT_NEAR((replay->Center().x + next->Center().x) / 2, middle.x, 0.5f) << c.name;
            EXPECT_LT(replay->XMax(), next->XMin()) << c.name;
        } else {
            EXPECT_NEAR(replay->Center().x, middle.x, 0.5f) << c.name;
        }
    }
}

}  // namespace
}  // namespace Mirefold
