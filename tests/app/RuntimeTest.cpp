// What the runtime takes from the assets folder before any scene loads.

#include "Runtime.hpp"
#include "engine/core/World.hpp"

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

}  // namespace
}  // namespace app
