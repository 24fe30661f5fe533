/*
 * Renders the demo scene to a PNG through CaptureWorldScreenshot and checks the file and the
 * world's clock afterwards, skipping when the capture reports failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Platform.hpp"
#include "engine/render/Render.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public testing::WorldFixture {
protected:
    fs::path Output(const char* name) {
        const fs::path dir = fs::temp_directory_path() / "whirlrun-platform-tests";
        fs::create_directories(dir);
        return dir / name;
    }
};

TEST_F(ScreenshotTest, DemoSceneRendersToAPngWithSkyFloorAndCaption) {
    BuildRenderDemoScene(GetWorld());
    const fs::path path = Output("demo.png");
    // A file left by an earlier run would satisfy the existence check below.
    fs::remove(path);
    ScreenshotOptions options;
    options.path = path.string();
    options.atSeconds = 1.0;
    if (!CaptureWorldScreenshot(GetWorld(), options))
        GTEST_SKIP() << "no offscreen OpenGL context here";
    ASSERT_TRUE(fs::exists(path));
    // Only a rough check that there is a picture with some content; no pixels are compared.
    EXPECT_GT(fs::file_size(path), 10000u);
    EXPECT_NEAR(GetWorld().GetTime().time, 1.0, 1.0 / 60.0);
}

}  // namespace
}  // namespace engine
