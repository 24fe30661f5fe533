#include "physics/PhysicsFixture.hpp"
#include "template/utils/DragdollController.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"
#include "template/utils/JoystickCharacterControl.hpp"
#include "template/utils/UtilsTypes.hpp"
#include "template/utils/VirtualJoyStick.hpp"
#include "template/utils/VirtualJoyStickSharedData.hpp"
#include "template/utils/VirtualJoyStickVisual.hpp"

#include "engine/animation/Animation.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/AnimatorController.hpp"
#include "engine/data/Data.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Ui.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Image;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Mirefold::VirtualJoyStick;
using Mirefold::VirtualJoyStickSharedData;
using Mirefold::VirtualJoyStickVisual;

class JoyStickTest : public engine::testing::PhysicsFixture {
protected:
    // Input is fetched before a test body runs, so it is there ahead of the joysticks created
    // later.
    JoyStickTest() { engine::Input::For(GetWorld()); }
    engine::Input& In() { return engine::Input::For(GetWorld()); }

    // The data is assigned while the batch is open, so the joystick already has it when its
    // creation runs and can become the source that readers see.
    VirtualJoyStick& MakeJoyStick() {
        engine::World::CreationBatch batch(GetWorld());
        auto& stick = Create("Stick").AddComponent<VirtualJoyStick>();
        stick.data = &data;
        return stick;
    }
    /// A press at `from`, one frame, then the pointer moved to `to`, one frame.
    void Drag(Vector2 from, Vector2 to) {
        // The press gets a frame of its own, so its point is recorded before the pointer moves
        // away from it.
        In().PushPress(from);
        StepFrames(1);
        In().PushMove(to);
        StepFrames(1);
    }

    VirtualJoyStickSharedData data;
};

TEST_F(JoyStickTest, WithoutALiveSourceEveryReaderSeesAnIdleJoystick) {
    EXPECT_FALSE(data.Dragging());
    EXPECT_EQ(data.NormalizedDrag(), Vector3::Zero());
    auto& stick = MakeJoyStick();
    Drag({100, 100}, {150, 100});
    EXPECT_TRUE(data.Dragging());
    // The drag is still in progress here. The data must notice that its source is gone and answer
    // as idle, not return the last values or follow a dead pointer.
    GetWorld().DestroyImmediate(stick.Owner());
    EXPECT_FALSE(data.Dragging());
    EXPECT_EQ(data.RawDragVector(), Vector3::Zero());
    EXPECT_EQ(data.CurrentMouse(), Vector3::Zero());
}

// One drag and the four answers expected from it. The name is used in the test's name, so it must
// be unique and hold no spaces.
struct DragCase {
    const char* name;
    bool clamp;
    bool follow;
    Vector2 to;  // the press is at (100, 100); DragSize 200
    // Pointer minus press point, not limited by clamp: a pull of 300 stays 300.
    Vector3 raw;
    // The raw vector divided by DragSize, so 100 / 200 gives 0.5. With clamp on, its length stops
    // at 1.
    Vector3 normalized;
    // Where the knob is drawn: the pointer itself, or with clamp on, at most DragSize away from
    // the press point.
    Vector3 knob;
    // Stays at the press unless follow is on, when it is pulled along behind the pointer.
    Vector3 pressPoint;
};

class JoyStickDragTest : public JoyStickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoyStickDragTest, DragVectorsKnobAndPressPoint) {
    const DragCase& c = GetParam();
    data.Clamp = c.clamp;
    data.MouseDownFollow = c.follow;
    MakeJoyStick();
    Drag({100, 100}, c.to);
    // Compares by distance because the clamped results come from division and scaling.
    // EXPECT_PRED2 prints both vectors when the check fails.
    const auto near = [](Vector3 a, Vector3 b) { return (a - b).Length() < 1e-3f; };
    EXPECT_PRED2(near, data.RawDragVector(), c.raw);
    EXPECT_PRED2(near, data.NormalizedDrag(), c.normalized);
    EXPECT_PRED2(near, data.ClampedCurrentMouse(), c.knob);
    EXPECT_PRED2(near, data.MouseDown(), c.pressPoint);
}

// A pull of 300 against a size of 200 gives 1 when clamped and 1.5 when not. In the follow case
// the pointer is at x = 400, so the press point is dragged from 100 to 200, exactly 200 behind,
// and the raw vector shrinks to 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoyStickDragTest,
    ::testing::Values(
        DragCase{"PressWithoutMovement", true, false, {100, 100}, {}, {}, {100, 100, 0}, {100, 100, 0}},
        DragCase{"WithinTheRadius", true, false, {200, 100}, {100, 0, 0}, {0.5f, 0, 0},
                 {200, 100, 0}, {100, 100, 0}},
        DragCase{"BeyondTheRadiusClamped", true, false, {100, 400}, {0, 300, 0}, {0, 1, 0},
                 {100, 300, 0}, {100, 100, 0}},
        DragCase{"BeyondTheRadiusUnclamped", false, false, {100, 400}, {0, 300, 0},
                 {0, 1.5f, 0}, {100, 400, 0}, {100, 100, 0}},
        DragCase{"FollowTrailsAtTheRadius", true, true, {400, 100}, {200, 0, 0}, {1, 0, 0},
                 {400, 100, 0}, {200, 100, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

// Trailing is not tied to a drag: after the release the press point still follows a
// pointer that moves on further than the radius.
TEST_F(JoyStickTest, ThePressPointTrailsThePointerAlsoWhenNotDragging) {
    data.MouseDownFollow = true;
    MakeJoyStick();
    Drag({100, 100}, {150, 100});
    In().PushRelease({150, 100});
    StepFrames(1);
    ASSERT_FALSE(data.Dragging());
    In().PushMove({400, 100});
    StepFrames(1);
    EXPECT_FALSE(data.Dragging());
    EXPECT_EQ(data.MouseDown(), (Vector3{200, 100, 0}));
}

TEST_F(JoyStickTest, ReleaseEndsTheDragAndTheLastJoystickCreatedWins) {
    MakeJoyStick();
    Drag({0, 0}, {50, 0});
    In().PushRelease({50, 0});
    StepFrames(1);
    EXPECT_FALSE(data.Dragging());
    EXPECT_EQ(data.NormalizedDrag(), Vector3::Zero());
    auto& second = MakeJoyStick();
    // The first joystick is still alive. Setting the second one's fields by hand, without input,
    // shows which of the two the data reads.
    second.dragging = true;
    second.mouseDown = {7, 8, 0};
    EXPECT_EQ(data.MouseDown(), (Vector3{7, 8, 0}));
}

class JoyStickVisualTest : public JoyStickTest {
protected:
    // The UI system must be in the world for the canvas and images that MakeVisual creates.
    JoyStickVisualTest() { GetWorld().AddModule<engine::UiSystem>(GetWorld()); }
    // Builds a canvas with the visual below it and two images below that. One batch spans it all,
    // so the visual has its data and images, and its parent canvas exists, when its creation looks
    // them up.
    VirtualJoyStickVisual& MakeVisual(float scale) {
        engine::World::CreationBatch batch(GetWorld());
        SceneObject& canvasObject = Create("Canvas");
        canvasObject.AddComponent<RectTransform>();
        canvasObject.AddComponent<engine::Canvas>();
        auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
        // A constant scale keeps the expected positions independent of the screen size.
        scaler.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
        scaler.scaleFactor = scale;
        SceneObject& visualObject = Create("Visual", &canvasObject.GetTransform());
        visualObject.AddComponent<RectTransform>();
        auto& visual = visualObject.AddComponent<VirtualJoyStickVisual>();
        visual.data = &data;
        visual.mouseDownImage = &MakeImage("Press", visualObject);
        visual.mouseCurrImage = &MakeImage("Knob", visualObject);
        return visual;
    }
    Image& MakeImage(const std::string& name, SceneObject& parent) {
        SceneObject& o = Create(name, &parent.GetTransform());
        o.AddComponent<RectTransform>();
        return o.AddComponent<Image>();
    }
};

TEST_F(JoyStickVisualTest, ImagesShowOnlyWhileDraggingAtCanvasPositions) {
    data.DragSize = 100;
    MakeJoyStick();
    auto& visual = MakeVisual(2);
    ASSERT_TRUE(visual.parentCanvas);
    RectTransform& press = *visual.mouseDownRectTransform;
    RectTransform& knob = *visual.mouseCurrRectTransform;
    // MakeImage leaves the anchors alone, so the visual must have set them. With both at the zero
    // corner, anchoredPosition counts from that corner and can be taken straight from a screen
    // position.
    EXPECT_EQ(press.anchorMin, Vector2::Zero());
    EXPECT_EQ(knob.anchorMax, Vector2::Zero());
    StepFrames(1);
    EXPECT_FALSE(visual.mouseDownImage->IsEnabled());
    EXPECT_FALSE(visual.mouseCurrImage->IsEnabled());
    Drag({400, 300}, {700, 300});  // 300 px right, clamped to 100
    EXPECT_TRUE(visual.mouseDownImage->IsEnabled());
    EXPECT_TRUE(visual.mouseCurrImage->IsEnabled());
    // Screen pixels are divided by the canvas scale of 2: the press at (400, 300) becomes (200,
    // 150). The knob is held 100 px from the press, at x = 500, which becomes 250.
    EXPECT_EQ(press.anchoredPosition, (Vector2{200, 150}));
    EXPECT_EQ(knob.anchoredPosition, (Vector2{250, 150}));
    In().PushRelease({700, 300});
    StepFrames(1);
    EXPECT_FALSE(visual.mouseDownImage->IsEnabled());
    EXPECT_FALSE(visual.mouseCurrImage->IsEnabled());
}

class JoystickControlTest : public JoyStickTest {
protected:
    // Builds a hero with a character controller, a ragdoll and an animator, then the control that
    // steers them. The control's references are filled in before the batch closes, because its
    // creation already switches the other components on or off.
    Mirefold::Template::JoystickCharacterControl& MakeControl() {
        Floor();
        engine::World::CreationBatch batch(GetWorld());
        SceneObject& hero = At("Hero", {0, 0, 0});
        SceneObject& bodyObject = At("Body", {0, 0.5f, 0}, &hero.GetTransform());
        Sphere(bodyObject, 0.5f);
        body = &Body(bodyObject);
        body->SetConstraints(engine::kFreezeRotation);
        controller = &hero.AddComponent<Mirefold::ForceBasedCharacterController>();
        controller->rb = body;
        // The controller and animator start disabled and the ragdoll enabled, the reverse of what
        // the test expects. The checks then prove that the control made the switch.
        controller->SetEnabled(false);
        ragdoll = &hero.AddComponent<Mirefold::DragdollController>();
        // The ragdoll's one body is a separate object set well away from the hero, so it cannot
        // get in the way of the walk.
        SceneObject& limb = At("Limb", {5, 0.5f, 5});
        Sphere(limb, 0.2f);
        limbBody = &Body(limb, false);
        ragdoll->pelvis = limbBody;
        animator = &hero.AddComponent<engine::Animator>();
        engine::AnimatorParameter blend;
        // The name has to match the parameter the control writes, and the test reads it back under
        // the same name.
        blend.name = "MovingBlendKey";
        animatorController.parameters.push_back(blend);
        animator->SetController(&animatorController);
        animator->SetEnabled(false);
        auto& control = hero.AddComponent<Mirefold::Template::JoystickCharacterControl>();
        control.input = &data;
        control.characterController = controller;
        control.dragdollController = ragdoll;
        control.animator = animator;
        return control;
    }
    engine::RigidBody* body = nullptr;
    engine::RigidBody* limbBody = nullptr;
    Mirefold::ForceBasedCharacterController* controller = nullptr;
    Mirefold::DragdollController* ragdoll = nullptr;
    engine::Animator* animator = nullptr;
    engine::AnimatorController animatorController;
};

TEST_F(JoystickControlTest, SteersTheCharacterAndBrakesOnRelease) {
    MakeControl();
    EXPECT_TRUE(controller->IsEnabled());
    EXPECT_FALSE(ragdoll->IsEnabled());
    EXPECT_TRUE(limbBody->IsKinematic());
    EXPECT_TRUE(animator->IsEnabled());
    MakeJoyStick();
    StepPhysics(5);
    Drag({100, 100}, {100, 400});  // screen up, full strength
    StepPhysics();  // the control reads the joystick in the physics step
    EXPECT_EQ(controller->targetXZVelocity, (Vector3{0, 0, 1}));
    EXPECT_FLOAT_EQ(animator->GetFloat("MovingBlendKey"), 1);
    StepPhysics(30);
    EXPECT_NEAR(body->Velocity().z, controller->speed, 0.1f);
    In().PushRelease({100, 400});
    StepPhysics(30);
    EXPECT_EQ(controller->targetXZVelocity, Vector3::Zero());
    EXPECT_FLOAT_EQ(animator->GetFloat("MovingBlendKey"), 0);
    EXPECT_LT((Vector3{body->Velocity().x, 0, body->Velocity().z}.Length()), 0.05f);
}

TEST_F(JoyStickTest, SettingsLoadFromAnAssetAndANonPositiveDragSizeIsRefusedByName) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    Mirefold::RegisterUtilsTypes(types);
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("input/Stick.asset.json", R"({"kind": "asset", "type": "VirtualJoyStickSharedData",
        "fields": {"DragSize": 120, "Clamp": false, "MouseDownFollow": true}})");
    files->Set("input/Bad.asset.json", R"({"kind": "asset", "type": "VirtualJoyStickSharedData",
        "fields": {"DragSize": 0}})");
    files->Set("scenes/Pad.scene.json", R"({"kind": "scene", "objects": [{"name": "Stick",
        "components": [{"type": "VirtualJoyStick", "data": {"asset": "input/Stick"}}]}]})");
    engine::AssetDatabase assets(std::move(files), types);
    std::vector<std::string> problems;
    // A drag size of zero would be a divisor in the normalized drag, so the asset is refused when
    // loaded and the message names the field.
    EXPECT_EQ(assets.Load<VirtualJoyStickSharedData>("input/Bad", &problems), nullptr);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("DragSize")));
    problems.clear();
    auto* stick = assets.Load<VirtualJoyStickSharedData>("input/Stick", &problems);
    ASSERT_NE(stick, nullptr) << (problems.empty() ? "" : problems.front());
    EXPECT_FLOAT_EQ(stick->DragSize, 120);
    EXPECT_FALSE(stick->Clamp);
    EXPECT_TRUE(stick->MouseDownFollow);
    // The scene's joystick names the same asset, and the database gives it the instance already
    // loaded. That is why the press below can be read through the stick pointer obtained earlier.
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Pad", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    In().PushPress({10, 20});
    StepFrames(1);
    EXPECT_TRUE(stick->Dragging());
    EXPECT_EQ(stick->MouseDown(), (Vector3{10, 20, 0}));
}

}  // namespace
