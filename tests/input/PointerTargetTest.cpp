#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class HoverRecorder final : public Component {
    WHIRL_TYPE(HoverRecorder, Component)

public:
    static void Describe(TypeBuilder<HoverRecorder>&) {}
    int entered = 0, exited = 0;

protected:
    void OnPointerEntered() override { ++entered; }
    void OnPointerExited() override { ++exited; }
};

// A stand-in for the camera ray: the left half of the screen is over `left`, the right
// half over `right`.
class PointerTargetTest : public testing::WorldFixture {
protected:
    void SetUp() override {
        input.SetTargetFinder(
            [this](Vector2 p) -> SceneObject* { return p.x < 100 ? left.Get() : right.Get(); });
    }
    Input& input = GetWorld().AddModule<Input>(GetWorld());
    Ref<SceneObject> left = &Create("Left");
    Ref<SceneObject> right = &Create("Right");
    HoverRecorder& leftHover = left->AddComponent<HoverRecorder>();
    HoverRecorder& rightHover = right->AddComponent<HoverRecorder>();
};

TEST_F(PointerTargetTest, EnterAndExitFollowThePointerFromObjectToObject) {
    StepFrames(1);  // no position yet: over nothing
    EXPECT_EQ(leftHover.entered, 0);
    input.PushMove({10, 10});
    StepFrames(1);
    EXPECT_EQ(leftHover.entered, 1);
    EXPECT_EQ(input.PointerTarget(), left.Get());
    input.PushMove({20, 10});
    StepFrames(2);
    EXPECT_EQ(leftHover.entered, 1);  // staying over it is not a new entry
    input.PushMove({150, 10});
    StepFrames(1);
    EXPECT_EQ(leftHover.exited, 1);
    EXPECT_EQ(rightHover.entered, 1);
}

TEST_F(PointerTargetTest, ObjectsThatGoInactiveOrAwayGetNoHooks) {
    input.PushMove({10, 10});
    StepFrames(1);
    left->SetActive(false);
    input.PushMove({150, 10});
    StepFrames(1);
    EXPECT_EQ(leftHover.exited, 0);  // inactive objects are not called
    EXPECT_EQ(rightHover.entered, 1);
    GetWorld().DestroyImmediate(*right);
    input.PushMove({160, 10});
    StepFrames(1);  // the target is gone: nothing to call, nothing crashes
    EXPECT_EQ(input.PointerTarget(), nullptr);
}

TEST_F(PointerTargetTest, DisabledComponentsAreSkipped) {
    leftHover.SetEnabled(false);
    input.PushMove({10, 10});
    StepFrames(1);
    EXPECT_EQ(leftHover.entered, 0);
}

}  // namespace
}  // namespace engine
