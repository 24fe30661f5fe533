// The runner level's race between its two outcomes.

#include "game/track/TrackFixture.hpp"

#include "game/player/Level.hpp"
#include "game/track/Boss.hpp"
#include "template/flow/GameOverUI.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

// One race: when each side goes, and which outcome the level must declare.
struct RaceCase {
    const char* name;
    float bossGoesAt;       // seconds after the start; < 0: never
    float characterGoesAt;  // likewise
    bool victory;
    const char* title;
};

class LevelOutcome : public TrackFixture, public ::testing::WithParamInterface<RaceCase> {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        auto& bossObject = Create("Boss", &level->GetTransform());
        boss = &bossObject.AddComponent<Boss>();
        auto& panel = Create("GameOver");
        auto& title = Create("Title", &panel.GetTransform());
        title.AddComponent<engine::RectTransform>();
        gameOver = &panel.AddComponent<Mirefold::GameOverUI>();
        gameOver->title = &title.AddComponent<engine::Text>();
        auto& root = Create("Runner");
        runner = &root.AddComponent<Level>();
        runner->player = character;
        runner->boss = boss;
        // Counts the announcements, so that a level that ends twice fails even if both outcomes
        // agree.
        runner->LevelEnded.Add(this, &LevelOutcome::OnEnded);
        // Anywhere but the start position, so that the check for the restart's camera placement
        // cannot pass by chance.
        camera->GetTransform().SetPosition({5, 5, 5});
        health->SetEnabled(true);  // in the fight
        StepFrames(1);
    }
    void OnEnded(Mirefold::LevelController&) { ++ended; }

    Boss* boss = nullptr;
    Level* runner = nullptr;
    Mirefold::GameOverUI* gameOver = nullptr;
    int ended = 0;
};

TEST_P(LevelOutcome, ExactlyOneOutcomeIsDeclared) {
    const auto& c = GetParam();
    EXPECT_FALSE(runner->IsVictory());
    EXPECT_TRUE(Vector3::Distance(camera->GetTransform().Position(), {0, 12, -12}) < 1e-4f);  // Restart
    const float step = 1.0f / 60;
    // Two seconds in frames. A time is met on the one frame within half a step of it: 0.5 s is
    // frame 30, 0.55 s frame 33 and 0.7 s frame 42. Both sides go before the step, so equal times
    // fall in the same frame.
    for (int frame = 1; frame <= 120; ++frame) {
        const float now = static_cast<float>(frame) * step;
        if (c.bossGoesAt >= 0 && std::abs(now - c.bossGoesAt) < step / 2 && boss) GetWorld().Destroy(*boss);
        // Killed as a blow would kill it: after its victory the character takes no hits.
        if (c.characterGoesAt >= 0 && std::abs(now - c.characterGoesAt) < step / 2) health->Hit(1000, 150, {});
        StepFrames(1);
    }
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(runner->isEnded);
    EXPECT_EQ(runner->IsVictory(), c.victory);
    EXPECT_EQ(gameOver->title->text, c.title);
    // The level's reference to the player empties when the character dies.
    EXPECT_EQ(static_cast<bool>(runner->player), c.victory);  // the winner lives on
    if (c.victory) {
        // This flag is what saves the character in the last case, where a deadly hit comes at 0.7
        // s, after the victory.
        EXPECT_TRUE(runner->player->isVictory);
    }
}

// The last two rows bracket the grace time after the boss goes: a death 0.05 s later still turns
// the result into a defeat, one 0.2 s later no longer counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelOutcome,
    ::testing::Values(RaceCase{"BossGone", 0.5f, -1, true, "VICTORY"},
                      RaceCase{"CharacterGone", -1, 0.5f, false, "DEFEAT"},
                      RaceCase{"SameFrameIsADefeat", 0.5f, 0.5f, false, "DEFEAT"},
                      RaceCase{"CharacterFiftyMillisecondsLaterIsADefeat", 0.5f, 0.55f, false, "DEFEAT"},
                      RaceCase{"CharacterTwoTenthsLaterIsTooLate", 0.5f, 0.7f, true, "VICTORY"}),
    CaseName());

}  // namespace
}  // namespace game::testing
