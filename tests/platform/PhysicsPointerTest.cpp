/*
 * Checks the whole path from a pointer move to a physics collider: the application turns the
 * screen position into a target seen by the main camera, and the object's components get the enter
 * and exit calls. Moves are queued on Input and take effect in the next frame.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/Camera.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class HoverCount final : public Component {
    WHIRL_TYPE(HoverCount, Component)

public:
    static void Describe(TypeBuilder<HoverCount>&) {}
    int entered = 0, exited = 0;

protected:
    void OnPointerEntered() override { ++entered; }
    void OnPointerExited() override { ++exited; }
};

TEST(PhysicsPointerTest, ThePointerEntersAndLeavesAColliderSeenByTheMainCamera) {
    World world;
    world.AddModule<PhysicsWorld>();
    SceneObject& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    SceneObject& box = world.CreateObject("Box");
    // The camera is left at its default pose, so an object on the z axis appears in the middle of
    // the screen.
    box.GetTransform().SetPosition({0, 0, 5});
    box.AddComponent<BoxCollider>();
    HoverCount& hover = box.AddComponent<HoverCount>();

    ApplicationSettings s;
    s.backend = ApplicationBackend::Headless;
    // Declared after the world it refers to, so it is destroyed first.
    Application app(world, s);
    ASSERT_TRUE(app.Initialize());
    Input& input = *Input::Find(world);
    input.PushMove({270, 480});  // the middle of the 540x960 screen
    app.RunFrames(1);
    EXPECT_EQ(hover.entered, 1);
    EXPECT_EQ(input.PointerTarget(), &box);
    input.PushMove({10, 10});
    app.RunFrames(1);
    EXPECT_EQ(hover.exited, 1);
    // Leaving the box must also clear the target, as nothing else is there to hit.
    EXPECT_EQ(input.PointerTarget(), nullptr);
}

}  // namespace
}  // namespace engine
