#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderModule.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A 200x100 screen (aspect 2) and a camera with a 90 degree vertical field of view:
// tan(45) = 1, so the top-right corner of the near plane at distance d is (2d, d, d).
class CameraTest : public testing::WorldFixture {
protected:
    Camera& MakeCamera(Vector3 position = {}, Vector3 euler = {}) {
        RenderModule::For(GetWorld()).SetScreenSize(200, 100);
        SceneObject& o = Create("Camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        Camera& c = o.AddComponent<Camera>();
        c.fieldOfView = 90;
        c.nearClip = 1;
        c.farClip = 100;
        return c;
    }
};

TEST_F(CameraTest, ScreenPointsBecomeRaysFromTheNearPlane) {
    const Camera& camera = MakeCamera();
    struct Case {
        Vector2 pixels;
        Vector3 origin;
    } cases[] = {
        {{100, 50}, {0, 0, 1}},   // centre
        {{200, 100}, {2, 1, 1}},  // top right
        {{0, 0}, {-2, -1, 1}},    // bottom left: the origin of screen space
        {{150, 50}, {1, 0, 1}},   // halfway to the right edge
    };
    for (const Case& c : cases) {
        const Ray ray = camera.ScreenPointToRay(c.pixels);
        ExpectNear(ray.origin, c.origin);
        ExpectNear(ray.direction, c.origin.Normalized());
    }
}

TEST_F(CameraTest, WorldPointsProjectToPixelsAndBack) {
    const Camera& camera = MakeCamera();
    struct Case {
        Vector3 world;
        Vector3 screen;  // pixels and distance in front
    } cases[] = {
        {{0, 0, 5}, {100, 50, 5}},
        {{2, 1, 1}, {200, 100, 1}},
        {{1, 0, 2}, {125, 50, 2}},  // x: 1 / (2 * 2) = 0.25 of the half width
        {{0, -3, 3}, {100, 0, 3}},
    };
    for (const Case& c : cases) {
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 1e-3f);
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world, 1e-3f);
    }
}

TEST_F(CameraTest, MatricesAgreeWithTheDirectProjection) {
    const Camera& camera = MakeCamera({1, 2, 3}, {20, 30, 0});
    const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    for (const Vector3 world : {Vector3{4, 1, 9}, Vector3{-2, 3, 12}, Vector3{1, 2, 8}}) {
        const Vector3 ndc = viewProjection.MultiplyPoint(world);
        const Vector3 viewport = camera.WorldToViewportPoint(world);
        EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, 1e-4f);
        EXPECT_NEAR(ndc.y, viewport.y * 2 - 1, 1e-4f);
    }
    // The view matrix undoes the camera's pose.
    ExpectNear(camera.ViewMatrix().MultiplyPoint3x4({1, 2, 3}), Vector3::Zero());
    ExpectNear((camera.CameraToWorldMatrix() * camera.ViewMatrix()).MultiplyPoint3x4({5, 6, 7}),
               {5, 6, 7});
}

TEST_F(CameraTest, TurnedCameraCastsAlongItsForward) {
    const Camera& camera = MakeCamera({1, 2, 3}, {0, 90, 0});  // looks along +x
    const Ray ray = camera.ScreenPointToRay({100, 50});
    ExpectNear(ray.origin, {2, 2, 3});
    ExpectNear(ray.direction, {1, 0, 0});
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
    Camera& camera = MakeCamera();
    camera.orthographic = true;
    camera.orthographicSize = 5;  // 10 m high, 20 m wide at aspect 2
    const Ray corner = camera.ScreenPointToRay({200, 100});
    ExpectNear(corner.origin, {10, 5, 1});
    ExpectNear(corner.direction, {0, 0, 1});
    ExpectNear(camera.WorldToScreenPoint({-10, 0, 7}), {0, 50, 7});
}

TEST_F(CameraTest, AspectComesFromTheTargetTextureElseTheScreen) {
    Camera& camera = MakeCamera();
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    RenderTexture target(30, 60);
    camera.targetTexture = &target;
    EXPECT_EQ(camera.PixelWidth(), 30);
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.5f);
    // A ray through the top of a texture target uses the texture's size.
    ExpectNear(camera.ScreenPointToRay({30, 60}).origin, {0.5f, 1, 1});
}

// A narrow screen under a camera with a minimum aspect keeps the sides it shows at that
// aspect and shows more above and below; at or above it nothing changes.
TEST_F(CameraTest, AMinimumAspectKeepsTheSidesOnNarrowerScreens) {
    Camera& camera = MakeCamera();
    camera.minAspect = 1;  // the view is framed for a square
    RenderModule::For(GetWorld()).SetScreenSize(50, 100);  // aspect 0.5: twice as narrow
    const float fits = std::atan(2.0f) * 2 * Mathf::Rad2Deg;  // tan of the half view doubles
    EXPECT_NEAR(camera.EffectiveFieldOfView(), fits, 1e-3f);
    // The square's right edge at distance 1 (x = tan 45 = 1) is still the screen's edge.
    ExpectNear(camera.WorldToScreenPoint({1, 0, 1}), {50, 50, 1}, 1e-3f);
    ExpectNear(camera.ScreenPointToRay({50, 100}).origin, {1, 2, 1});
    const Matrix4x4 projection = camera.ProjectionMatrix();
    EXPECT_NEAR(projection.MultiplyPoint({1, 0, 1}).x, 1, 1e-4f);
    camera.orthographic = true;
    camera.orthographicSize = 5;
    ExpectNear(camera.WorldToScreenPoint({5, 0, 3}), {50, 50, 3}, 1e-3f);
    camera.orthographic = false;
    RenderModule::For(GetWorld()).SetScreenSize(200, 100);  // wider than the minimum: as set
    EXPECT_FLOAT_EQ(camera.EffectiveFieldOfView(), 90);
    camera.minAspect = 0;
    RenderModule::For(GetWorld()).SetScreenSize(50, 100);
    EXPECT_FLOAT_EQ(camera.EffectiveFieldOfView(), 90);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    Camera& untagged = MakeCamera();
    EXPECT_EQ(Camera::Main(GetWorld()), nullptr);
    SceneObject& a = Create("A");
    a.SetTag("MainCamera");
    Camera& first = a.AddComponent<Camera>();
    SceneObject& b = Create("B");
    b.SetTag("MainCamera");
    Camera& second = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(GetWorld()), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(GetWorld()), &second);
    b.SetActive(false);
    EXPECT_EQ(Camera::Main(GetWorld()), nullptr);
    first.SetEnabled(true);  // re-enabled: now last in enable order, still the only one
    EXPECT_EQ(Camera::Main(GetWorld()), &first);
    (void)untagged;
}

}  // namespace
}  // namespace engine
