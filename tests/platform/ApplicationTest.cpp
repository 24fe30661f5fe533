#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/RenderModule.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class ApplicationTest : public testing::WorldFixture {
protected:
    ApplicationSettings Headless() {
        ApplicationSettings s;
        s.backend = ApplicationBackend::Headless;
        return s;
    }
};

TEST_F(ApplicationTest, HeadlessRunsFixedFramesWithInputAndTheNullRenderer) {
    Application app(GetWorld(), Headless());
    ASSERT_TRUE(app.Initialize());
    EXPECT_FALSE(app.IsRendering());
    ASSERT_NE(Input::Find(GetWorld()), nullptr);
    ASSERT_NE(RenderModule::Find(GetWorld()), nullptr);
    EXPECT_EQ(RenderModule::Find(GetWorld())->ScreenWidth(), 540);
    EXPECT_EQ(Input::Find(GetWorld())->ScreenSize(), Vector2(540, 960));
    app.RunFrames(30);
    EXPECT_EQ(GetWorld().GetTime().frameCount, 30u);
    EXPECT_NEAR(GetWorld().GetTime().time, 0.5, 1e-4);
    app.RunUntil(1.0);
    EXPECT_NEAR(GetWorld().GetTime().time, 1.0, 1.0 / 60.0);
    app.Quit();
    EXPECT_FALSE(app.RunFrame());
    EXPECT_EQ(GetWorld().GetTime().frameCount, 60u);
}

TEST_F(ApplicationTest, AReplaySuppliesTheFrameDeltas) {
    Application app(GetWorld(), Headless());
    ASSERT_TRUE(app.Initialize());
    InputRecording recording;
    recording.frameDeltas = {0.01f, 0.02f, 0.03f};
    Input::Find(GetWorld())->StartReplay(recording);
    app.RunFrames(3);
    EXPECT_NEAR(GetWorld().GetTime().time, 0.06, 1e-5);
    app.RunFrames(1);  // the replay has run out: back to the fixed delta
    EXPECT_NEAR(GetWorld().GetTime().time, 0.06 + 1.0 / 60.0, 1e-5);
}

TEST_F(ApplicationTest, FrameRateAndVSyncSettingsAreKept) {
    Application app(GetWorld(), Headless());
    app.SetTargetFrameRate(30);
    EXPECT_EQ(app.TargetFrameRate(), 30);
    app.SetTargetFrameRate(-5);
    EXPECT_EQ(app.TargetFrameRate(), 0);
    app.SetVSync(false);
    EXPECT_FALSE(app.VSync());
    EXPECT_EQ(app.Settings().width, 540);
    EXPECT_EQ(app.Settings().height, 960);
}

TEST_F(ApplicationTest, HeadlessRenderingDrawsIntoAnOffscreenImage) {
    ApplicationSettings s = Headless();
    s.backend = ApplicationBackend::HeadlessRendering;
    s.width = 90;
    s.height = 160;
    {
        Application app(GetWorld(), s);
        if (!app.Initialize()) GTEST_SKIP() << "no offscreen OpenGL context here";
        EXPECT_TRUE(app.IsRendering());
        app.RunFrames(2);
        Bitmap image;
        ASSERT_TRUE(RenderModule::For(GetWorld()).ReadScreenPixels(image));
        EXPECT_EQ(image.width, 90);
        EXPECT_EQ(image.height, 160);
    }
    // Closing the application hands the world back to the null renderer.
    EXPECT_FALSE(RenderModule::For(GetWorld()).IsDrawing());
    StepFrames(1);
}

// Needs an X display (CI runs the tests under xvfb-run).
TEST_F(ApplicationTest, WindowOpensRunsAndCloses) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ApplicationSettings s;
    s.width = 120;
    s.height = 200;
    s.vsync = false;
    s.targetFrameRate = 0;
    Application app(GetWorld(), s);
    ASSERT_TRUE(app.Initialize());
    EXPECT_TRUE(app.IsRendering());
    app.RunFrames(3);
    EXPECT_EQ(GetWorld().GetTime().frameCount, 3u);
    EXPECT_GT(GetWorld().GetTime().unscaledDeltaTime, 0.0f);  // measured, not fixed
    Bitmap image;
    EXPECT_TRUE(RenderModule::For(GetWorld()).ReadScreenPixels(image));
    EXPECT_EQ(image.width, 120);
}

}  // namespace
}  // namespace engine
