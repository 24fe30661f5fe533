#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/platform/PointerTargets.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderModule.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class Hover final : public Component {
    WHIRL_TYPE(Hover, Component)

public:
    static void Describe(TypeBuilder<Hover>&) {}
    int entered = 0, exited = 0;

protected:
    void OnPointerEntered() override { ++entered; }
    void OnPointerExited() override { ++exited; }
};

// The main camera looks along +z at a ball of radius 1 five metres away; a stub cast
// stands in for physics and hits it analytically.
class PointerTargetsTest : public testing::WorldFixture {
protected:
    void SetUp() override {
        RenderModule::For(GetWorld()).SetScreenSize(200, 200);
        SceneObject& cam = Create("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        ball.GetTransform().SetPosition({0, 0, 5});
        InstallPointerTargets(
            GetWorld(), [this](const Ray& ray, float maxDistance) -> std::vector<SceneObject*> {
                ++casts;
                lastMax = maxDistance;
                const Vector3 toCentre = ball.GetTransform().Position() - ray.origin;
                const float along = Vector3::Dot(toCentre, ray.direction);
                const float miss = (toCentre - ray.direction * along).Length();
                if (along <= 0 || miss > 1.0f) return {};
                return {&ball};
            });
    }
    Input& input = Input::For(GetWorld());
    SceneObject& ball = Create("Ball");
    Hover& hover = ball.AddComponent<Hover>();
    int casts = 0;
    float lastMax = 0;
};

TEST_F(PointerTargetsTest, TheMainCamerasRayDecidesWhatThePointerIsOver) {
    input.PushMove({100, 100});  // the centre of the screen: straight at the ball
    StepFrames(1);
    EXPECT_EQ(hover.entered, 1);
    EXPECT_GT(casts, 0);
    // The ray starts at the near plane, so its length is the far distance less the near one: 1000
    // - 0.3 = 999.7.
    EXPECT_NEAR(lastMax, 1000.0f - 0.3f, 1e-3f);
    input.PushMove({5, 195});  // a corner: past it
    StepFrames(1);
    EXPECT_EQ(hover.exited, 1);
}

TEST_F(PointerTargetsTest, WithoutAMainCameraNothingIsUnderThePointer) {
    GetWorld().FindObject("Camera")->SetTag("Untagged");
    input.PushMove({100, 100});
    StepFrames(1);
    EXPECT_EQ(hover.entered, 0);
    // Zero casts shows that no ray was made at all, which a mere miss would not.
    EXPECT_EQ(casts, 0);
}

TEST_F(PointerTargetsTest, ADraggedObjectMarkedPassThroughNeverHidesWhatLiesBehindIt) {
    // A dragged weapon in front of the ball, both on the camera's axis.
    SceneObject& dragged = Create("Dragged");
    SceneObject& blade = Create("Blade", &dragged.GetTransform());
    Hover& draggedHover = blade.AddComponent<Hover>();
    InstallPointerTargets(GetWorld(), [&](const Ray&, float) -> std::vector<SceneObject*> {
        return {&blade, &ball};
    });
    input.PushMove({100, 100});
    StepFrames(1);
    EXPECT_EQ(input.PointerTarget(), &blade);
    input.SetPointerPassThrough(dragged);
    input.PushMove({101, 100});
    StepFrames(1);
    EXPECT_EQ(input.PointerTarget(), &ball);
    EXPECT_EQ(draggedHover.exited, 1);
    EXPECT_EQ(hover.entered, 1);
}

}  // namespace
}  // namespace engine
