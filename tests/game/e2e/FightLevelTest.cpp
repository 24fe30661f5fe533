// A test level written only as data files (tests/game/e2e/assets), played headless
// through the same runtime and input path as the executable: weapons dragged onto both
// arms, the start tap, the run with a steer, the boss stage, a jump over the boss, and a
// kill in each direction.

#include "RuntimeFixture.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Screenshot.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/CharacterJumping.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/Health.hpp"
#include "game/player/Level.hpp"
#include "game/track/Boss.hpp"
#include "game/weapons/Weapon.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using engine::Vector2;
using engine::Vector3;

class FightLevelTest : public e2e::RuntimeFixture {
protected:
    void Start(const std::string& scene, engine::ApplicationBackend backend = engine::ApplicationBackend::Headless) {
        const app::RuntimeOptions options = Options(GAME_E2E_ASSETS, 7, backend);
        runtime = std::make_unique<app::Runtime>(options);
        ASSERT_TRUE(runtime->Initialize());
        std::vector<std::string> problems;
        ASSERT_TRUE(runtime->LoadScene(scene, &problems)) << ::testing::PrintToString(problems);
        input = engine::Input::Find(World());
        ASSERT_NE(input, nullptr);
        Frames(2);
        level = World().FindObjectOfType<Level>();
        hero = World().FindObjectOfType<CharacterState>();
        boss = World().FindObjectOfType<Boss>();
        ASSERT_TRUE(level && hero && boss);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60)); }

    // A finger goes down at `from`, slides to `to` over `frames` frames and lifts there.
    void Drag(Vector2 from, Vector2 to, int frames) {
        input->PushPress(from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            input->PushMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
        Frames(2);
        input->PushRelease(to);
        Frames(1);
    }
    void Tap(Vector2 at) {
        input->PushPress(at);
        Frames(1);
        input->PushRelease(at);
        Frames(1);
    }
    void ArmAndStart() {
        const Vector3 left = Find("Level/SnapL").GetTransform().Position();
        const Vector3 right = Find("Level/SnapR").GetTransform().Position();
        Drag(ScreenOf("Level/Canvas/Menu/ButtonBlade"), ScreenOfWorld(left), 20);
        Drag(ScreenOf("Level/Canvas/Menu/ButtonGun"), ScreenOfWorld(right), 20);
        Seconds(1.6f);  // the last flight lands, then the canvas waits a second
        Tap({270, 480});
    }
    /// Steps until `done` or `seconds` pass; false on time-out.
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    engine::Ref<Level> level;
    engine::Ref<CharacterState> hero;
    engine::Ref<Boss> boss;
};

TEST_F(FightLevelTest, DraggedWeaponsLandOnBothArmsAndTheTapStartsTheRun) {
    Start("WinFight");
    ArmAndStart();
    auto arms = hero->Arms();
    ASSERT_EQ(arms.size(), 2u);
    EXPECT_TRUE(arms[0]->lethal) << "the left arm took the blade";
    EXPECT_TRUE(arms[1]->gun) << "the right arm took the gun";
    EXPECT_FALSE(Find("Level/Canvas/ActionText").IsActiveSelf());
    Seconds(0.6f);  // the start turn
    // Measured after the turn, so the next second covers running alone.
    const float z = hero->GetTransform().Position().z;
    Seconds(1);
    EXPECT_GT(hero->GetTransform().Position().z, z + 6);
    EXPECT_EQ(engine::Camera::Main(World())->Owner().GetComponent<CameraController>()->Target(),
              &Find("Level/RunningView").GetTransform());
}

TEST_F(FightLevelTest, ASteeredRunReachesTheBossStageAndTheCharacterWinsTheFight) {
    Start("WinFight");
    ArmAndStart();
    Seconds(0.6f);
    Drag({270, 480}, {420, 480}, 15);  // steer right
    EXPECT_GT(hero->GetTransform().Position().x, 0.5f);
    ASSERT_TRUE(Until([&] { return hero->characterMovement->isFighting; }, 8)) << "the boss stage";
    // The steer had moved the hero past 0.5, so an exact zero shows that the boss stage put it
    // back on the centre line.
    EXPECT_FLOAT_EQ(hero->GetTransform().Position().x, 0);
    EXPECT_TRUE(boss->health->IsEnabled());
    // The player closes in with the finger down, flicks up to jump over the boss while
    // still sliding towards it, and then keeps after it from whichever side it is on.
    bool passedOver = false;
    float highest = 0;
    // The sign records which side of the boss the hero starts on; crossing over is later detected
    // as a change of sign.
    const float startSide = boss->GetTransform().Position().z - hero->GetTransform().Position().z;
    Vector2 finger{100, 300};
    input->PushPress(finger);
    Frames(1);
    for (int frame = 0; frame < 60 * 40 && !level->isEnded; ++frame) {
        // Either fighter may vanish before the level is marked as ended, so frames keep running
        // without touching them.
        if (!hero || !boss) {
            Frames(1);
            continue;
        }
        const float gap = boss->GetTransform().Position().z - hero->GetTransform().Position().z;
        const bool airborne = hero->characterJumping && hero->characterJumping->isJumping;
        if (!passedOver && !airborne && std::abs(gap) < 3) finger.y += 300;  // the flick
        // Until the crossing is recorded, a jump keeps its first direction even if the gap changes
        // sign; otherwise the finger follows the boss.
        finger.x += (airborne && !passedOver ? startSide : gap) > 0 ? 8.0f : -8.0f;
        // From x 270 at 8 a frame, the finger passes either side limit on the 32nd step.
        if (finger.x > 520 || finger.x < 20 || finger.y > 900) {  // lift and put the finger down again
            input->PushRelease(finger);
            // The release needs its own frame so that the next press counts as a new touch.
            Frames(1);
            finger = {270, 300};
            input->PushPress(finger);
        } else {
            input->PushMove(finger);
        }
        Frames(1);
        // The frame just run may have destroyed either fighter, so both are tested again before
        // their positions are read.
        if (!hero || !boss) continue;
        highest = std::max(highest, hero->GetTransform().Position().y);
        const float after = boss->GetTransform().Position().z - hero->GetTransform().Position().z;
        // A negative product means opposite sides: 5 at the start and -0.5 now give -2.5. The
        // height test leaves out changes of side near the ground.
        if (after * startSide < 0 && hero->GetTransform().Position().y > 1) passedOver = true;
    }
    input->PushRelease(finger);
    Frames(1);
    EXPECT_GT(highest, 2.2f) << "jumped high enough to pass";
    EXPECT_TRUE(passedOver) << "crossed over the boss in the air";
    ASSERT_TRUE(level->isEnded) << "the fight ends";
    EXPECT_TRUE(level->IsVictory());
    EXPECT_FALSE(boss);
    EXPECT_TRUE(hero);
}

TEST_F(FightLevelTest, AStrongBossKillsAnIdleCharacterWhichFallsAsARagdoll) {
    Start("LoseFight");
    ArmAndStart();
    ASSERT_TRUE(Until([&] { return hero->characterMovement && hero->characterMovement->isFighting; }, 10));
    auto* health = hero->health.Get();
    // Copied while the hero is alive, because the body has to be examined after the hero is gone.
    const auto torso = health->ragdollRgbodies[0];
    ASSERT_TRUE(Until([&] { return level->isEnded; }, 40)) << "the boss wins";
    EXPECT_FALSE(level->IsVictory());
    EXPECT_FALSE(hero);
    ASSERT_TRUE(torso);
    // No longer kinematic means that physics now moves the body, which is what lets it fall.
    EXPECT_FALSE(torso->IsKinematic());
}

// Frames of the same run rendered offscreen: before the run, during the glide to the
// running view, running, and in the fight. Each shows real content and the views differ.
TEST_F(FightLevelTest, TheCameraGlidesShowInRenderedFrames) {
    Start("WinFight", engine::ApplicationBackend::HeadlessRendering);
    // Lies inside the data folder, so TearDown removes the pictures too.
    const auto folder = dataDir / "shots";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> shots;
    const auto shoot = [&](const std::string& name) {
        shots.push_back(folder / (name + ".png"));
        ASSERT_TRUE(runtime->GetApplication().CaptureScreenshot(shots.back().string()));
    };
    shoot("1-before-the-run");
    ArmAndStart();
    // A fifth of a second after the tap, early enough to catch the camera on its way.
    Frames(12);
    shoot("2-gliding-to-the-running-view");
    Seconds(1.5f);
    shoot("3-running");
    ASSERT_TRUE(Until([&] { return hero->characterMovement->isFighting; }, 8));
    Seconds(1);
    shoot("4-fight");
    std::vector<std::uintmax_t> sizes;
    for (const auto& shot : shots) {
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
        sizes.push_back(std::filesystem::file_size(shot));
        // A blank picture compresses to very little, so a small PNG suggests that nothing was
        // drawn.
        EXPECT_GT(sizes.back(), 20000u) << shot << " looks empty";
    }
    // Compressed sizes of different views differ; identical frames would not.
    EXPECT_NE(sizes[0], sizes[2]);
    EXPECT_NE(sizes[2], sizes[3]);
    // Copies the pictures out before TearDown deletes them; the folder named by the variable must
    // already exist, as copying does not create it.
    if (const char* keep = std::getenv("WHIRLRUN_KEEP_SHOTS")) {
        for (const auto& shot : shots) std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
