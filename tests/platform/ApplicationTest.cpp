/*
 * Drives an Application over a test world and checks what it leaves there: the input and render
 * modules, the clock, and the frame-rate and sync settings. A test builds settings, constructs the
 * application over the fixture's world, calls Initialize and runs frames; the settings test needs
 * no Initialize. Input, components or a replay are put in place between runs, so their effect
 * shows in the frames that follow. The key table stands apart and needs no world. Tests that need
 * a drawing context or a display skip themselves when there is none.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/KeyMapping.hpp"
#include "engine/render/RenderModule.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class ApplicationTest : public testing::WorldFixture {
protected:
    // Sets the backend and leaves every other field alone, so the 540x960 size, the target rate of
    // 60 and the sync count of 1 expected below come from the defaults.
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
    EXPECT_EQ(Input::Find(GetWorld())->ScreenSize(), (Vector2{540, 960}));
    app.RunFrames(30);
    // The headless clock adds a fixed 1/60 s per frame whatever the real time, so 30 frames give
    // exactly this count and 0.5 s.
    EXPECT_EQ(GetWorld().GetTime().frameCount, 30u);
    EXPECT_NEAR(GetWorld().GetTime().time, 0.5, 1e-4);
    app.RunUntil(1.0);
    // Time moves in whole frames, so the end can be off the requested second by up to one of them.
    EXPECT_NEAR(GetWorld().GetTime().time, 1.0, 1.0 / 60.0);
    app.Quit();
    EXPECT_FALSE(app.RunFrame());
    // 30 frames from RunFrames and 30 more up to one second; the frame refused after Quit adds
    // none.
    EXPECT_EQ(GetWorld().GetTime().frameCount, 60u);
}

TEST_F(ApplicationTest, AReplaySuppliesTheFrameDeltas) {
    Application app(GetWorld(), Headless());
    ASSERT_TRUE(app.Initialize());
    InputRecording recording;
    // Recorded deltas replace the fixed one, one per frame: 0.01 + 0.02 + 0.03 = 0.06 s after
    // three frames.
    recording.frameDeltas = {0.01f, 0.02f, 0.03f};
    Input::Find(GetWorld())->StartReplay(recording);
    app.RunFrames(3);
    EXPECT_NEAR(GetWorld().GetTime().time, 0.06, 1e-5);
    app.RunFrames(1);  // the replay has run out: back to the fixed delta
    EXPECT_NEAR(GetWorld().GetTime().time, 0.06 + 1.0 / 60.0, 1e-5);
}

// The setters and getters are used before Initialize, so they must work on the stored settings
// alone.
TEST_F(ApplicationTest, FrameRateAndVSyncSettingsAreKept) {
    Application app(GetWorld(), Headless());
    app.SetTargetFrameRate(30);
    EXPECT_EQ(app.TargetFrameRate(), 30);
    // A negative rate is stored as 0 instead of being kept.
    app.SetTargetFrameRate(-5);
    EXPECT_EQ(app.TargetFrameRate(), 0);
    app.SetVSync(false);
    EXPECT_FALSE(app.VSync());
    EXPECT_EQ(app.Settings().width, 540);
    EXPECT_EQ(app.Settings().height, 960);
}

// A component asking for a frame rate the way a start-up frame-rate request does.
class FrameRateAsker final : public Component {
    WHIRL_TYPE(FrameRateAsker, Component)

public:
    static void Describe(TypeBuilder<FrameRateAsker>&) {}
    int targetFPS = 30;

protected:
    // Asks again on each update. The second argument is the sync count, which the test reads back
    // as 0 together with VSync() being false.
    void OnUpdate() override { GetWorld().RequestFrameRate(targetFPS, 0); }
};

TEST_F(ApplicationTest, AFrameRateRequestFromTheGameIsAppliedAfterItsFrame) {
    Application app(GetWorld(), Headless());
    ASSERT_TRUE(app.Initialize());
    EXPECT_EQ(app.TargetFrameRate(), 60);
    EXPECT_EQ(app.VSyncCount(), 1);
    app.RunFrames(1);  // nothing asked yet: the settings stay
    EXPECT_EQ(app.TargetFrameRate(), 60);
    // Added between two runs, so the frame before it shows the untouched settings and the frame
    // after it the request.
    Create().AddComponent<FrameRateAsker>();
    app.RunFrames(1);
    EXPECT_EQ(app.TargetFrameRate(), 30);
    EXPECT_EQ(app.VSyncCount(), 0);
    EXPECT_FALSE(app.VSync());
    // Headless time stays simulated: the fixed delta, not the requested rate.
    EXPECT_FLOAT_EQ(GetWorld().GetTime().unscaledDeltaTime, 1.0f / 60.0f);
    // The application's own setters still work between requests.
    app.SetVSyncCount(2);
    // No frame may run from here on: the component is still in the world, and its next update
    // would ask for a count of 0 again.
    EXPECT_EQ(app.VSyncCount(), 2);
    app.SetVSync(false);
    app.SetVSync(true);
    // Switching sync off and on restores the last count of 2; it does not fall back to 1.
    EXPECT_EQ(app.VSyncCount(), 2);
}

TEST(KeyMappingTest, WindowKeyCodesMapToEngineKeys) {
    struct Case {
        int code;  // the window system's code; printable keys are their ASCII value
        Key key;
    };
    // Letters, digits and function keys are checked at both ends of their ranges, where an offset
    // mistake would show. Two codes share Enter. 64 lies just below A and must not slip into the
    // letters, and a negative code must give Unknown as well.
    const Case cases[] = {
        {92, Key::Backslash},    {47, Key::Slash},        {44, Key::Comma},
        {46, Key::Period},       {59, Key::Semicolon},    {39, Key::Apostrophe},
        {45, Key::Minus},        {61, Key::Equal},        {91, Key::LeftBracket},
        {93, Key::RightBracket}, {96, Key::GraveAccent},  {32, Key::Space},
        {65, Key::A},            {90, Key::Z},            {48, Key::Digit0},
        {57, Key::Digit9},       {290, Key::F1},          {301, Key::F12},
        {256, Key::Escape},      {257, Key::Enter},       {335, Key::Enter},
        {340, Key::LeftShift},   {346, Key::RightAlt},    {64, Key::Unknown},
        {-1, Key::Unknown},      {348, Key::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFromWindowKeyCode(c.code), c.key) << c.code;
    // Data names keys by their enum name.
    const EnumEntry* named = EnumTraits<Key>::Get().FindByName("Backslash");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->value, static_cast<int64_t>(Key::Backslash));
}

TEST_F(ApplicationTest, HeadlessRenderingDrawsIntoAnOffscreenImage) {
    ApplicationSettings s = Headless();
    s.backend = ApplicationBackend::HeadlessRendering;
    s.width = 90;
    s.height = 160;
    {
        // The inner scope destroys the application before the renderer is checked below; the world
        // belongs to the fixture and outlives it.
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
    // The world must still be able to step once the application is gone.
    StepFrames(1);
}

// Needs an X display (CI runs the tests under xvfb-run).
TEST_F(ApplicationTest, WindowOpensRunsAndCloses) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The backend keeps its default here. Once a display is known to exist, a failing Initialize
    // is a test failure and no longer a reason to skip.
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
