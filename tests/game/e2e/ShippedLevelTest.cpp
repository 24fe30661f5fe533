// The shipped first level, played by the bot and rendered offscreen: before the tap,
// mid-run and in the boss fight. Each frame shows real content.

#include "RunnerBot.hpp"
#include "Runtime.hpp"

#include "engine/core/World.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/Level.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

namespace {

// Each test gets its own data folder, named with a random number so that runs side by side do not
// share files. TearDown deletes it with everything inside, the screenshots included.
class ShippedLevelTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dataDir); }
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-shipped-" + std::to_string(std::random_device{}()));
};

TEST_F(ShippedLevelTest, TheFirstLevelRendersBeforeTheTapMidRunAndInTheFight) {
    app::RuntimeOptions options;
    options.assetsRoot = app::FindAssetsRoot();
    options.dataDir = dataDir;
    options.seed = 1;
    options.backend = engine::ApplicationBackend::HeadlessRendering;
    app::Runtime runtime(options);
    ASSERT_TRUE(runtime.Initialize());
    ASSERT_TRUE(runtime.LoadScene("Main"));
    auto& world = runtime.GetWorld();
    auto& application = runtime.GetApplication();
    auto* loop = world.FindObjectOfType<Mirefold::StateGameController>();
    ASSERT_NE(loop, nullptr);
    // The wait is bounded: 600 frames is the most the start may take to reach Playing.
    for (int i = 0; i < 600 && loop->CurrentState() != Mirefold::StateGameController::State::Playing; ++i)
        application.RunFrame();
    auto bot = app::RunnerBot::For(world, loop->CurrentSession()->GetLevelController());
    ASSERT_TRUE(bot);
    engine::Ref<CharacterState> hero = world.FindObjectOfType<CharacterState>();
    const auto folder = dataDir / "shots";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> shots;
    // The path is recorded before the capture, so the checks below go through the shots in the
    // order they were taken. ASSERT_TRUE needs a lambda that returns nothing, and a failure leaves
    // only the lambda.
    const auto shoot = [&](const char* name) {
        shots.push_back(folder / name);
        ASSERT_TRUE(application.CaptureScreenshot(shots.back().string()));
    };
    // The condition is tested before each step, so one that already holds costs no frame. It is
    // asked once more after the loop, so the last permitted frame still counts.
    const auto play = [&](const std::function<bool()>& until, int limit) {
        for (int i = 0; i < limit && !until(); ++i) {
            bot->Step();
            application.RunFrame();
        }
        return until();
    };
    // This frame runs without a bot step, so nothing has tapped yet when the first shot is taken.
    application.RunFrame();
    shoot("level1-before-the-tap.png");
    ASSERT_TRUE(play([&] { return hero && hero->characterMovement && hero->characterMovement->IsEnabled(); }, 300));
    ASSERT_TRUE(play([&] { return hero->GetTransform().Position().z > 25; }, 600));
    shoot("level1-mid-run.png");
    ASSERT_TRUE(play([&] { return hero->characterMovement && hero->characterMovement->isFighting; }, 900));
    // The condition never holds, so this is exactly 45 more frames with the bot still playing; the
    // result is false by design and ignored.
    play([] { return false; }, 45);  // the camera glides onto the fight
    shoot("level1-boss-fight.png");

    for (const auto& shot : shots) {
        int width = 0, height = 0, channels = 0;
        // The last argument forces three bytes a pixel whatever the file holds, which the index
        // arithmetic below relies on.
        unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << shot;
        // Real content: many distinct colours, not a cleared screen.
        std::set<int> colours;
        for (int y = 0; y < height; y += 7)
            for (int x = 0; x < width; x += 7) {
                const unsigned char* c = pixels + (y * width + x) * 3;
                // Five bits a channel make one 15-bit key, so near shades merge: 200 and 207 both
                // become 25. Slight noise on a flat screen therefore adds few colours.
                colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
            }
        stbi_image_free(pixels);
        EXPECT_GT(colours.size(), 60u) << shot;
    }
    // The copies must be made before TearDown removes the originals. The target folder has to
    // exist, since copy_file creates none.
    if (const char* keep = std::getenv("WHIRLRUN_KEEP_SHOTS"))
        for (const auto& shot : shots)
            std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
