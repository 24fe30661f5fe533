// The main camera's glide between views, and the two views that move themselves.

#include "game/GameFixture.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/FightingCam.hpp"
#include "game/player/RunningCam.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

using engine::Quaternion;

// The views differ from the main camera in position and field of view, so each test can tell which
// of them the camera is showing. Only the fighting view is also turned, which makes it the one for
// rotation checks.
class CameraTest : public GameFixture {
protected:
    CameraTest() {
        auto& main = At("Main", {0, 10, -10});
        main.GetTransform().SetRotation(Quaternion::Euler(30, 0, 0));
        mainCam = &main.AddComponent<engine::Camera>();
        mainCam->fieldOfView = 60;
        controller = &main.AddComponent<CameraController>();
        running = &View("Running", {0, 5, -6}, 50);
        fighting = &View("Fighting", {8, 6, 20}, 40);
        fighting->GetTransform().SetRotation(Quaternion::Euler(10, 90, 0));
    }
    // The returned camera belongs to the new object, so tests reach the view's transform and owner
    // through it.
    engine::Camera& View(std::string name, Vector3 at, float fov) {
        auto& view = At(std::move(name), at);
        auto& cam = view.AddComponent<engine::Camera>();
        cam.fieldOfView = fov;
        return cam;
    }
    Vector3 MainPosition() { return controller->GetTransform().Position(); }

    engine::Camera* mainCam = nullptr;
    CameraController* controller = nullptr;
    engine::Camera* running = nullptr;
    engine::Camera* fighting = nullptr;
};

// The share of the way is twice the elapsed time. After 0.1 s it is 0.2, which puts the camera at
// (0, 9, -9.2).
TEST_F(CameraTest, AGlideMovesFromTheFirstFrameAndLandsAfterHalfASecond) {
    StepFrames(1);
    controller->ChangeTarget(running->GetTransform());
    StepFrames(1, 0.1f);
    // 2 x 0.1 of the way on the first frame, never nothing.
    EXPECT_TRUE(Vector3::Distance(MainPosition(), Vector3::Lerp({0, 10, -10}, {0, 5, -6}, 0.2f)) < 1e-4f);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 60);  // kept during the glide
    // Four more frames bring the time to 0.5 s and the share to 1. Landing settles the position
    // only; the field of view is taken over one frame later, when following begins.
    StepFrames(4, 0.1f);
    EXPECT_FALSE(controller->IsGliding());
    EXPECT_TRUE(Vector3::Distance(MainPosition(), {0, 5, -6}) < 1e-4f);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 60);
    StepFrames(1, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 50);  // the first following frame
}

TEST_F(CameraTest, AHalfSecondFrameLandsAtOnceAndFollowingKeepsTheGlidesRotation) {
    StepFrames(1);
    controller->ChangeTarget(fighting->GetTransform());
    // The glide runs on scaled time: 0.3 s at double speed is 0.6 s, a share of 1.2, which must
    // stop at the target and not overshoot. Unscaled, the share would be 0.6 and the camera still
    // gliding.
    GetWorld().SetTimeScale(2);
    StepFrames(1, 0.3f);
    EXPECT_FALSE(controller->IsGliding());
    const auto landed = controller->GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped before comparing.
    EXPECT_GT(std::abs(Quaternion::Dot(landed, fighting->GetTransform().Rotation())), 0.9999f);
    // Turning and moving the view after the landing separates the two: the camera must take the
    // new position but keep the rotation it landed with.
    fighting->GetTransform().SetRotation(Quaternion::Euler(0, 0, 0));
    fighting->GetTransform().SetPosition({1, 2, 3});
    StepFrames(1);
    EXPECT_GT(std::abs(Quaternion::Dot(controller->GetTransform().Rotation(), landed)), 0.9999f);
    EXPECT_TRUE(Vector3::Distance(MainPosition(), {1, 2, 3}) < 1e-4f);
}

TEST_F(CameraTest, ASecondTargetRestartsTheGlideFromWhereTheCameraIs) {
    StepFrames(1);
    controller->ChangeTarget(running->GetTransform());
    StepFrames(1, 0.1f);
    // The first glide has reached (0, 9, -9.2). The second starts there with its time at zero, so
    // a share of 0.2 towards (8, 6, 20) gives (1.6, 8.4, -3.36), not a point on a line from the
    // original pose.
    const auto midway = MainPosition();
    controller->ChangeTarget(fighting->GetTransform());
    StepFrames(1, 0.1f);
    EXPECT_TRUE(Vector3::Distance(MainPosition(), Vector3::Lerp(midway, {8, 6, 20}, 0.2f)) < 1e-4f);
}

TEST_F(CameraTest, RestartRestoresTheCreationPoseAndAGoneViewLeavesTheCameraWhereItIs) {
    StepFrames(1);
    controller->ChangeTarget(running->GetTransform());
    StepSeconds(1);
    // The camera has landed on this view and is following it, so the next frame runs with a target
    // that no longer exists.
    GetWorld().Destroy(running->Owner());
    StepFrames(1);
    controller->Restart();
    // The second frame would show the camera being pulled away again if the restart had kept a
    // target.
    StepFrames(2);
    EXPECT_TRUE(Vector3::Distance(MainPosition(), {0, 10, -10}) < 1e-4f);
    EXPECT_GT(std::abs(Quaternion::Dot(controller->GetTransform().Rotation(), Quaternion::Euler(30, 0, 0))), 0.9999f);
}

TEST_F(CameraTest, TheRunningViewLagsOnlySideways) {
    auto& character = At("Character", {0, 0, 0});
    auto& view = running->Owner().AddComponent<RunningCam>();
    view.character = &character.GetTransform();
    // The view starts 5 above and 6 behind the character, and this offset has to survive the move.
    StepFrames(1);
    character.GetTransform().SetPosition({3, 2, 10});  // a sidestep while jumping
    StepFrames(1);
    const auto p = view.GetTransform().Position();
    // Height and depth follow at once, hence the exact comparison: 2 + 5 = 7 and 10 - 6 = 4.
    // Sideways the view must have started after one frame but not yet arrived.
    EXPECT_FLOAT_EQ(p.y, 2 + 5);
    EXPECT_FLOAT_EQ(p.z, 10 - 6);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 3);
    StepSeconds(3);
    EXPECT_NEAR(view.GetTransform().Position().x, 3, 1e-3f);
}

struct FramingCase {
    const char* name;
    float maxDistance;
    Vector3 character, boss;
    Vector3 settled;  // where the view ends up
};

class FightingFraming : public CameraTest, public ::testing::WithParamInterface<FramingCase> {};

// The view settles at the fighters' middle in z and shifts in x and y by a share of
// maxCamMovement. The share is 1 - distance / maxDistance, held between 0 and 1. At distance 5 of
// 10 it is 0.5, so (8, 6) becomes (9, 5.5).
TEST_P(FightingFraming, SitsBetweenTheFightersAndClosesInAsTheyMeet) {
    const auto& c = GetParam();
    auto& character = At("Character", c.character);
    auto& boss = At("Boss", c.boss);
    auto& framing = fighting->Owner().AddComponent<FightingCam>();
    framing.character = &character.GetTransform();
    framing.boss = &boss.GetTransform();
    framing.maxDistance = c.maxDistance;
    framing.maxCamMovement = {2, -1};
    // Disabled before the first frame, so the view has to stay at its start until FollowFighters
    // sets it going.
    framing.SetEnabled(false);
    StepFrames(1);
    EXPECT_TRUE(Vector3::Distance(framing.GetTransform().Position(), {8, 6, 20}) < 1e-4f);  // off until asked
    framing.FollowFighters();
    // The view approaches its place gradually, so only the settled position is compared, after
    // three seconds.
    StepSeconds(3);
    EXPECT_TRUE(Vector3::Distance(framing.GetTransform().Position(), c.settled) < 1e-3f)
        << framing.GetTransform().Position().x << " " << framing.GetTransform().Position().y << " "
        << framing.GetTransform().Position().z;
}

// The first case is 20 apart with a maximum of 10, so the share stops at 0 and does not turn
// negative. A maximum of 0 cannot be divided by and counts as the full movement at any distance.
INSTANTIATE_TEST_SUITE_P(
    Cases, FightingFraming,
    ::testing::Values(FramingCase{"FarApartHoldsTheStart", 10, {0, 0, 30}, {0, 0, 50}, {8, 6, 40}},
                      FramingCase{"HalfwayHalfTheMovement", 10, {0, 0, 30}, {0, 0, 35}, {9, 5.5f, 32.5f}},
                      FramingCase{"TogetherTheFullMovement", 10, {0, 0, 30}, {0, 0, 30}, {10, 5, 30}},
                      FramingCase{"NoMaximumAlwaysTheFullMovement", 0, {0, 0, 30}, {0, 0, 50}, {10, 5, 40}}),
    CaseName());

}  // namespace
}  // namespace game::testing
