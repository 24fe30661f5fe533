/*
 * Runs camera, interface and input together through a real Application and checks both directions:
 * the interface is drawn over the camera's picture, and a press reaches the interface element
 * under it. SetUp builds one scene for both tests and falls back to the plain headless backend
 * when no OpenGL context can be made. The drawing test then skips, while the press test runs
 * either way. Order matters in SetUp: the application is initialized before UiSystem joins the
 * world.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/Render.hpp"
#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

// Sits on the panel and counts the presses the interface system delivers to it.
class Presses final : public Component, public PointerDownHandler {
    WHIRL_TYPE(Presses, Component)

public:
    static void Describe(TypeBuilder<Presses>&) {}
    int count = 0;
    void OnPointerDown(const PointerEventData&) override { ++count; }
};

// A 128x128 offscreen screen: a blue camera picture with a red interface panel in the
// bottom-left 32x32 pixels, half of it behind a clip.
class InterfaceBridgeTest : public testing::WorldFixture {
protected:
    void SetUp() override {
        ApplicationSettings s;
        s.backend = ApplicationBackend::HeadlessRendering;
        s.width = s.height = 128;
        s.msaaSamples = 0;
        app = std::make_unique<Application>(GetWorld(), s);
        rendering = app->Initialize();
        // Input needs no picture, so a machine without OpenGL still gets a working application;
        // the flag stays false for the test that reads pixels.
        if (!rendering) {
            s.backend = ApplicationBackend::Headless;
            app = std::make_unique<Application>(GetWorld(), s);
            ASSERT_TRUE(app->Initialize());
        }
        GetWorld().AddModule<UiSystem>(GetWorld());  // after Initialize: samples after Input
        SceneObject& cam = Create("Camera");
        cam.SetTag("MainCamera");
        Camera& camera = cam.AddComponent<Camera>();
        camera.clear = CameraClear::SolidColor;
        camera.backgroundColor = Color::Blue();

        SceneObject& canvasObject = Create("Canvas");
        canvasObject.AddComponent<RectTransform>();
        canvasObject.AddComponent<Canvas>();
        SceneObject& panel = Create("Panel", &canvasObject.GetTransform());
        RectTransform& rt = panel.AddComponent<RectTransform>();
        // With anchors and pivot all at zero, the panel covers x and y from 0 to 32, measured from
        // the bottom-left corner.
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2::Zero();
        rt.sizeDelta = {32, 32};
        panel.AddComponent<engine::Image>().color = Color::Red();
        presses = &panel.AddComponent<Presses>();
    }
    void TearDown() override { app.reset(); }

    std::unique_ptr<Application> app;
    bool rendering = false;
    Presses* presses = nullptr;
};

TEST_F(InterfaceBridgeTest, ScreenCanvasesDrawOverTheThreeDimensionalView) {
    if (!rendering) GTEST_SKIP() << "no offscreen OpenGL context here";
    app->RunFrames(1);
    Bitmap picture;
    ASSERT_TRUE(RenderModule::For(GetWorld()).ReadScreenPixels(picture));
    WritePng(picture,
             (std::filesystem::temp_directory_path() / "whirlrun-interface-bridge.png").string());
    // (8, 8) lies inside the panel and (100, 100) far outside. The limits of 240 and 20 leave room
    // for small colour differences.
    EXPECT_GT(picture.At(8, 8).r, 240);
    EXPECT_LT(picture.At(8, 8).b, 20);
    EXPECT_GT(picture.At(100, 100).b, 240);
    EXPECT_LT(picture.At(40, 8).r, 20);  // just right of the panel
}

TEST_F(InterfaceBridgeTest, InputPressesReachInterfaceElementsTheSameFrame) {
    Input& input = *Input::Find(GetWorld());
    // Queued before the frame, so a single frame has to carry it from Input to the panel.
    input.PushPress({10, 10});
    app->RunFrames(1);
    EXPECT_EQ(presses->count, 1);
    input.PushRelease({10, 10});
    input.PushPress({100, 100});  // off the panel
    app->RunFrames(2);
    // Still one: neither the release over the panel nor the press at (100, 100) may count.
    EXPECT_EQ(presses->count, 1);
}

}  // namespace
}  // namespace engine
