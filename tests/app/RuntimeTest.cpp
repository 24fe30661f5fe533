// What the runtime takes from the assets folder before any scene loads.

#include "LevelChoice.hpp"
#include "Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#include <random>

namespace app {
namespace {

TEST(RuntimeTest, ProjectSettingsReachTheWorld) {
    RuntimeOptions options;
    options.assetsRoot = std::filesystem::path(WHIRLRUN_APP_FIXTURES) / "assets";
    options.dataDir = std::filesystem::temp_directory_path() / ("whirlrun-runtime-" + std::to_string(std::random_device{}()));
    {
        Runtime runtime(options);
        EXPECT_FLOAT_EQ(runtime.GetWorld().GetTime().fixedDeltaTime, 0.01f);
        EXPECT_EQ(runtime.GetWorld().MaximumPhysicsStepsPerFrame(), 8);
    }
    std::filesystem::remove_all(options.dataDir);
}

// --level in any mode: the list's first load is the chosen level, and a store kept in
// memory leaves the data folder without stored progress, the win included.
TEST(RuntimeTest, AChosenLevelIsTheFirstLoadAndItsProgressStaysInMemory) {
    RuntimeOptions options;
    options.assetsRoot = FindAssetsRoot();
    options.dataDir = std::filesystem::temp_directory_path() / ("whirlrun-runtime-" + std::to_string(std::random_device{}()));
    options.storeInMemory = true;
    for (const char* chosen : {"3", "Level6"}) {
        Runtime runtime(options);
        ASSERT_TRUE(runtime.Initialize());
        ASSERT_TRUE(runtime.LoadScene("Main"));
        std::string error;
        ASSERT_TRUE(StartAtLevel(runtime, chosen, error)) << error;
        const auto* loop = runtime.GetWorld().FindObjectOfType<Mirefold::StateGameController>();
        ASSERT_NE(loop, nullptr);
        for (int i = 0; i < 60 && !loop->CurrentSession(); ++i) runtime.GetApplication().RunFrame();
        ASSERT_NE(loop->CurrentSession(), nullptr) << chosen;
        ASSERT_NE(loop->CurrentSession()->GetLevelController(), nullptr);
        EXPECT_EQ(loop->CurrentSession()->GetLevelController()->Owner().Name(),
                  std::string(chosen) == "3" ? "Level3" : "Level6");
    }
    EXPECT_FALSE(std::filesystem::exists(engine::StoreFileIn(options.dataDir)));
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
}  // namespace app
