/*
 * Exercises small developer helpers: components that apply a setting when created, screenshot
 * tools, and a finger image that follows the pointer. Input is pushed into the world's input
 * object and takes effect when a frame is stepped, so a key press needs one frame while down and
 * another after release. Most tests run in a world that draws nothing, which also serves to
 * provoke screenshot failures. The last one renders offscreen and compares the files written.
 */
#include "support/WorldFixture.hpp"
#include "template/utils/CaptureTools.hpp"
#include "template/utils/StartupSettings.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/Camera.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace Mirefold {
namespace {

using engine::Key;
using engine::Vector2;
using engine::Vector3;

class DeveloperToolsTest : public engine::testing::WorldFixture {
protected:
    engine::Input& In() { return engine::Input::For(GetWorld()); }
    // Press and release get a frame each, so the key is seen going down once and is up again
    // before the next tap. A tap therefore costs two frames.
    void Tap(Key key) {
        In().PushKeyDown(key);
        StepFrames(1);
        In().PushKeyUp(key);
        StepFrames(1);
    }
};

TEST_F(DeveloperToolsTest, StartUpComponentsApplyTheirSettingOnCreation) {
    Create("fps").AddComponent<FPSRequest>();
    // No frame has been stepped yet, so the request was made while the component was being added.
    EXPECT_EQ(GetWorld().GetFrameRateRequest().targetFrameRate, 60);
    EXPECT_EQ(GetWorld().GetFrameRateRequest().vSyncCount, 0);

    engine::SceneObject& keeper = Create("keeper");
    engine::SceneObject& child = Create("child", &keeper.GetTransform());
    // The component sits on the child, yet it is the root above it that moves to the surviving
    // scene, taking the whole hierarchy along.
    child.AddComponent<DontDestroyOnLoad>();
    EXPECT_EQ(&keeper.GetScene(), &GetWorld().SurvivingScene());
    GetWorld().LoadNewMainScene("next");
    StepFrames(1);
    EXPECT_EQ(GetWorld().FindObject("keeper/child"), &child);

    engine::SceneObject& eye = Create("eye");
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    // The camera has to be on the object already, because the component looks for it while being
    // added. Without one it only logs an error, as the last case shows.
    eye.AddComponent<CameraDepthTextureMode>();
    EXPECT_EQ(camera.depthTextures, engine::DepthTextureFlags::DepthAndNormals);

    Create("no camera").AddComponent<CameraDepthTextureMode>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no Camera"));
}

TEST_F(DeveloperToolsTest, TimeStopKeyFlipsTheTimeScale) {
    // The result is dropped; the call makes sure the world's input has been requested before the
    // component is added or a frame runs.
    In();
    SimpleScreenshot& shot = Create("shot").AddComponent<SimpleScreenshot>();
    shot.stopTimeKey = Key::T;
    Tap(Key::T);
    EXPECT_TRUE(shot.IsTimeStopped());
    EXPECT_EQ(GetWorld().GetTime().timeScale, 0.0f);
    // This second press has to be noticed while the time scale is 0, so the key check must not
    // depend on game time passing.
    Tap(Key::T);
    EXPECT_FALSE(shot.IsTimeStopped());
    EXPECT_EQ(GetWorld().GetTime().timeScale, 1.0f);
}

TEST_F(DeveloperToolsTest, ScreenshotMakesItsFolderAndAFailedWriteIsLoggedNotFatal) {
    // The process id keeps test processes that run side by side out of each other's folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("whirl-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    In();
    SimpleScreenshot& shot = Create("shot").AddComponent<SimpleScreenshot>();
    // Two levels are missing, so the folder has to be created together with its parent.
    shot.location = (root / "deep" / "er").string();
    shot.fileName = "store";
    shot.screenshotKey = Key::P;
    EXPECT_EQ(shot.ScreenshotPath(), shot.location + "/store.png");
    // This world draws nothing, so both presses fail, each reported with the one path.
    Tap(Key::P);
    Tap(Key::P);
    EXPECT_TRUE(std::filesystem::is_directory(shot.location));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, shot.ScreenshotPath()), 2);
    StepFrames(1);  // the world goes on

    // A folder that cannot be made (a file is in the way) is reported too.
    std::filesystem::create_directories(root);
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // screenshot is tried.
    std::ofstream(root / "file") << "in the way";
    shot.location = (root / "file" / "sub").string();
    EXPECT_FALSE(shot.TakeScreenshot());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot make the folder"));
    std::filesystem::remove_all(root);
}

TEST_F(DeveloperToolsTest, CaptureSettingsHaveTheirDefaults) {
    const ScreenShotHelper& helper = Create().AddComponent<ScreenShotHelper>();
    EXPECT_TRUE(helper.screenShotConfigurations.empty());
    EXPECT_EQ(helper.captureKeyCode, Key::Backslash);
    EXPECT_EQ(helper.overcanvasPositionOffset, (Vector3{9999, 9999, 9999}));
}

TEST_F(DeveloperToolsTest, FingerFollowsThePointerShrinksWhilePressedAndTogglesWithSpace) {
    In();
    engine::SceneObject& rig = Create("rig");
    engine::SceneObject& hand = Create("hand", &rig.GetTransform());
    LazyTransform& follower = rig.AddComponent<LazyTransform>();
    // Without this the follower would ease towards the pointer over many frames, and the exact
    // positions checked after a single frame would not hold.
    follower.updateMode = LazyTransform::UpdateMode::Immediately;
    VideoRecordingFingerController& finger = rig.AddComponent<VideoRecordingFingerController>();
    finger.lazyTransform = &follower;
    StepFrames(1);
    // The hand is never assigned by the test; the controller has found its child by the end of the
    // first frame.
    EXPECT_EQ(finger.HandImage(), &hand);

    In().PushPress({100, 50});
    StepFrames(1);
    EXPECT_EQ(rig.GetTransform().Position(), (Vector3{100, 50, 0}));
    // A press scales the whole rig to 0.9, and the release puts it back to exactly 1.
    EXPECT_EQ(rig.GetTransform().LocalScale(), (Vector3{0.9f, 0.9f, 0.9f}));
    In().PushRelease({100, 50});
    StepFrames(1);
    EXPECT_EQ(rig.GetTransform().LocalScale(), Vector3::One());

    Tap(Key::Space);
    // Only the child is switched off. The rig with the controller and follower stays active, so it
    // can still follow the pointer and see the next press of Space.
    EXPECT_FALSE(hand.IsActiveSelf());
    In().PushMove({300, 200});
    StepFrames(1);
    EXPECT_EQ(rig.GetTransform().Position(), (Vector3{300, 200, 0}));  // still following while hidden
    Tap(Key::Space);
    EXPECT_TRUE(hand.IsActiveSelf());
}

// Drawn for real (offscreen OpenGL): the second press replaces the first image.
TEST_F(DeveloperToolsTest, ScreenshotKeyOverwritesTheSameFile) {
    engine::ApplicationSettings settings;
    settings.backend = engine::ApplicationBackend::HeadlessRendering;
    settings.width = 32;
    settings.height = 32;
    engine::Application app(GetWorld(), settings);
    // Machines without a usable graphics context skip the test instead of failing it.
    if (!app.Initialize()) GTEST_SKIP() << "no offscreen OpenGL context here";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("whirl-overwrite-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::SceneObject& eye = Create("Camera");
    eye.SetTag("MainCamera");
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    // The scene holds nothing to draw, so the background colour alone decides what the image
    // contains.
    camera.clear = engine::CameraClear::SolidColor;
    SimpleScreenshot& shot = Create("shot").AddComponent<SimpleScreenshot>();
    shot.location = folder.string();
    shot.fileName = "frame";
    shot.screenshotKey = Key::P;
    auto pressAndRead = [&](engine::Color background) {
        camera.backgroundColor = background;
        app.RunFrames(1);  // something drawn before the press is seen
        In().PushKeyDown(Key::P);
        app.RunFrames(1);
        In().PushKeyUp(Key::P);
        // Besides releasing the key for the next call, this frame leaves time for a capture made
        // at the end of the previous one to reach the disk.
        app.RunFrames(1);
        std::ifstream file(shot.ScreenshotPath(), std::ios::binary);
        // The empty braces make the end-of-stream iterator, so the whole file is read as raw
        // bytes.
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string red = pressAndRead(engine::Color::Red());
    const std::string green = pressAndRead(engine::Color::Green());
    EXPECT_FALSE(red.empty());
    EXPECT_FALSE(green.empty());
    // If the second capture had failed or gone elsewhere, this path would still hold the first
    // image and the two would be equal. The single directory entry below rules out an extra copy
    // under another name.
    EXPECT_NE(red, green);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Mirefold
