/*
 * Runs one busy scene twice, each time in a new World, and compares the results bit for bit. A run
 * returns the final poses of the moving objects and the journal of the trigger's hooks, so a
 * difference in the solver or in the order of hooks shows up in one of the two.
 */
#include <gmock/gmock.h>

#include <bit>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

// A scene with everything that feeds the solver: a pile, a spinning body, a joint and a
// static trigger. Returns every pose bit and every hook, in order.
struct Outcome {
    // Kept as bits because comparing floats would take 0.0 and -0.0 for equal, and a NaN as
    // different from itself.
    std::vector<uint32_t> poseBits;
    Journal hooks;
};

Outcome Simulate() {
    Outcome outcome;
    // Declared after `outcome`, so it is destroyed first: the recorder holds a pointer into
    // `outcome.hooks` that must outlive it.
    World world;
    world.AddModule<PhysicsWorld>();
    SceneObject& floor = world.CreateObject("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    SceneObject& zone = world.CreateObject("Zone");
    zone.GetTransform().SetPosition({0, 1, 0});
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.SetSize({3, 2, 3});
    trigger.SetTrigger(true);
    auto& recorder = zone.AddComponent<ContactRecorder>();
    recorder.journal = &outcome.hooks;
    recorder.label = "Zone";

    std::vector<SceneObject*> moving;
    // Ten rows of three, by integer division: box 7 stands at x = 0.3, y = 0.6 + 2.2 = 2.8 and z =
    // 0.2. Turn and spin grow with the index, so the boxes differ.
    for (int i = 0; i < 30; ++i) {
        SceneObject& box = world.CreateObject("Box" + std::to_string(i));
        box.GetTransform().SetPosition({0.3f * static_cast<float>(i % 3),
                                        0.6f + 1.1f * static_cast<float>(i / 3),
                                        0.2f * static_cast<float>(i % 2)});
        box.GetTransform().SetEulerAngles(
            {7.0f * static_cast<float>(i), 0, 3.0f * static_cast<float>(i)});
        box.AddComponent<BoxCollider>();
        box.AddComponent<RigidBody>().SetAngularVelocity({0, 0.1f * static_cast<float>(i), 0});
        moving.push_back(&box);
    }
    SceneObject& ball = world.CreateObject("Ball");
    ball.GetTransform().SetPosition({3, 2, 0});
    ball.AddComponent<SphereCollider>();
    auto& ballBody = ball.AddComponent<RigidBody>();
    auto& hinge = ball.AddComponent<Joint>();
    hinge.SetKind(JointKind::Hinge);
    hinge.SetAnchor({0, 1, 0});
    moving.push_back(&ball);

    // 240 frames make 4 s. A frame is shorter than the 0.02 s step, so some frames run no step.
    // The impulse comes half a second in.
    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 30) ballBody.AddForce({0, 0, 50}, ForceMode::Impulse);
        world.Frame(1.0f / 60.0f);
    }
    for (const SceneObject* o : moving) {
        const Vector3 p = o->GetTransform().Position();
        const Quaternion q = o->GetTransform().Rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            outcome.poseBits.push_back(std::bit_cast<uint32_t>(f));
    }
    return outcome;
}

TEST(DeterminismTest, TheSameSceneSteppedTwiceGivesBitIdenticalPosesAndHooks) {
    const Outcome first = Simulate();
    const Outcome second = Simulate();
    EXPECT_EQ(first.poseBits, second.poseBits);
    EXPECT_EQ(first.hooks, second.hooks);
    // Two empty journals would also compare equal, so the trigger must have reported something.
    EXPECT_FALSE(first.hooks.empty()) << "the scene exercised the trigger";
}

}  // namespace
}  // namespace engine::testing
