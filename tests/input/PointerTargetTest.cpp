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

// A drop: what a release handler finds under the pointer in the frame of the release.
class DropProbe final : public Component {
    WHIRL_TYPE(DropProbe, Component)

public:
    static void Describe(TypeBuilder<DropProbe>&) {}
    SceneObject* underRelease = nullptr;
    bool released = false;

protected:
    void OnUpdate() override {
        const Input* input = Input::Find(GetWorld());
        if (!input->GetPointerUp()) return;
        released = true;
        underRelease = input->PointerTarget();
    }
};

TEST_F(PointerTargetTest, AReleaseFindsWhatLiesUnderItBeforeAnyExit) {
    for (const PointerDevice device : {PointerDevice::Mouse, PointerDevice::Touch}) {
        SCOPED_TRACE(device == PointerDevice::Mouse ? "mouse" : "touch");
        DropProbe& probe = Create("Probe").AddComponent<DropProbe>();
        leftHover.entered = leftHover.exited = 0;
        input.PushEvent(InputEvent::Press({150, 10}, device));
        StepFrames(1);
        input.PushEvent(InputEvent::Move({10, 10}, device));
        StepFrames(1);
        input.PushEvent(InputEvent::Release({12, 10}, device));
        StepFrames(1);
        EXPECT_TRUE(probe.released);
        EXPECT_EQ(probe.underRelease, left.Get());
        EXPECT_EQ(leftHover.exited, 0);
        StepFrames(1);
        // A lifted finger leaves what it was over; a mouse stays where it is.
        EXPECT_EQ(leftHover.exited, device == PointerDevice::Touch ? 1 : 0);
        EXPECT_EQ(input.PointerTarget(), device == PointerDevice::Touch ? nullptr : left.Get());
        GetWorld().DestroyImmediate(probe.Owner());
        input.PushEvent(InputEvent::Move({150, 10}, PointerDevice::Mouse));
        StepFrames(1);
    }
}

TEST_F(PointerTargetTest, AFlickIsPressedWhereTheFingerLanded) {
    // Down on the left and already far to the right within one frame: the press is seen
    // on the left, the move in the next frame.
    input.PushEvent(InputEvent::Press({10, 10}, PointerDevice::Touch));
    input.PushEvent(InputEvent::Move({150, 10}, PointerDevice::Touch));
    input.PushEvent(InputEvent::Release({160, 10}, PointerDevice::Touch));
    StepFrames(1);
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.PointerPosition(), (Vector2{10, 10}));
    EXPECT_EQ(input.PointerTarget(), left.Get());
    StepFrames(1);
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_EQ(input.PointerPosition(), (Vector2{160, 10}));
    EXPECT_EQ(input.PointerTarget(), right.Get());
}

TEST_F(PointerTargetTest, PassThroughIsAskedOfTheObjectAndItsAncestors) {
    SceneObject& child = Create("Blade", &left->GetTransform());
    EXPECT_FALSE(input.IsPointerPassThrough(child));
    input.SetPointerPassThrough(*left);
    EXPECT_TRUE(input.IsPointerPassThrough(*left));
    EXPECT_TRUE(input.IsPointerPassThrough(child));
    EXPECT_FALSE(input.IsPointerPassThrough(*right));
    input.SetPointerPassThrough(*left, false);
    EXPECT_FALSE(input.IsPointerPassThrough(child));
    // The mark goes with its object: one made later is not marked.
    input.SetPointerPassThrough(*right);
    GetWorld().DestroyImmediate(*right);
    EXPECT_FALSE(input.IsPointerPassThrough(Create("Later")));
}

}  // namespace
}  // namespace engine
