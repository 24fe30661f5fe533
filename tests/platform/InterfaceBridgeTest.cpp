#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

// What game code reading the primary pointer saw, frame by frame, in its update.
class GamePointer final : public Component {
    WHIRL_TYPE(GamePointer, Component)

public:
    static void Describe(TypeBuilder<GamePointer>&) {}
    std::string seen;

protected:
    void OnUpdate() override {
        const Input* input = Input::Find(GetWorld());
        seen += input->GetPointerDown() ? 'D' : input->GetPointer() ? 'H' : input->GetPointerUp() ? 'U' : '-';
    }
};

TEST_F(InterfaceBridgeTest, PressesOnAControlAreTheInterfacesAndGameCodeNeverSeesThem) {
    Input& input = *Input::Find(GetWorld());
    GamePointer& game = Create("Game").AddComponent<GamePointer>();
    struct Case {
        const char* name;
        PointerDevice device;
        Vector2 at;
        const char* gameSees;
        int controlPresses;
    };
    const Case cases[] = {
        {"a mouse press on the panel", PointerDevice::Mouse, {10, 10}, "---", 1},
        {"a finger on the panel", PointerDevice::Touch, {10, 10}, "---", 1},
        {"a mouse press off it", PointerDevice::Mouse, {100, 100}, "DHU", 0},
        {"a finger off it", PointerDevice::Touch, {100, 100}, "DHU", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.seen.clear();
        const int before = presses->count;
        input.PushEvent(InputEvent::Press(c.at, c.device));
        app->RunFrames(2);
        input.PushEvent(InputEvent::Release(c.at, c.device));
        app->RunFrames(1);
        EXPECT_EQ(game.seen, c.gameSees);
        EXPECT_EQ(presses->count - before, c.controlPresses);
        app->RunFrames(1);
    }
    // A label nobody answers lets presses through to the game.
    presses->SetEnabled(false);
    game.seen.clear();
    input.PushPress({10, 10});
    app->RunFrames(1);
    EXPECT_EQ(game.seen, "D");
}

TEST_F(InterfaceBridgeTest, AGameTapRightAfterAControlsReleaseIsTheGames) {
    Input& input = *Input::Find(GetWorld());
    GamePointer& game = Create("Game").AddComponent<GamePointer>();
    input.PushPress({10, 10});
    app->RunFrames(1);
    // The finger leaves the control and another comes down on the world in one frame.
    input.PushRelease({10, 10});
    input.PushPress({100, 100});
    app->RunFrames(2);
    EXPECT_EQ(game.seen, "-DH");
}

}  // namespace
}  // namespace engine
