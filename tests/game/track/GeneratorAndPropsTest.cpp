// The battery generator's timing and grow-in, and the props that move by themselves.

#include "game/track/TrackFixture.hpp"

#include "game/player/Level.hpp"
#include "game/track/BatteriesGenerator.hpp"
#include "game/track/Boss.hpp"
#include "game/track/Oscillator.hpp"
#include "game/track/Rotator.hpp"
#include "game/track/TestTorque.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

class GeneratorTest : public GameFixture {
protected:
    void SetUp() override {
        // The drops are real batteries, made from a template that the fixture writes itself, so
        // the tests depend on no game asset.
        Put("templates/Cell.template.json", R"({"kind": "template", "root": {"name": "Cell",
            "components": [{"type": "Battery"}]}})");
        auto& root = Create("LevelRoot");
        level = &root.AddComponent<Level>();
        // Both fighters alive, so the level does not end on its own.
        level->player = &Create("Hero", &root.GetTransform()).AddComponent<CharacterState>();
        level->boss = &Create("Boss", &root.GetTransform()).AddComponent<Boss>();
        auto& object = Create("Generator", &root.GetTransform());
        generator = &object.AddComponent<BatteriesGenerator>();
        generator->batteryPrefab = &Template("templates/Cell");
        // The markers are children of the generator and span the drop area. Their midpoint is (0,
        // 2, 50), where the first test expects its battery.
        generator->leftMost = &At("Left", {-2, 1, 40}, &object.GetTransform()).GetTransform();
        generator->rightMost = &At("Right", {2, 3, 60}, &object.GetTransform()).GetTransform();
        // No height and no sideways offset: this takes the chance out of the drop position.
        generator->maxHeight = 0;
        generator->maxHorizontalOffset = 0;
        // Equal bounds make the random delay exactly one second; tests that need another period
        // must set both.
        generator->minDelay = generator->maxDelay = 1;
        StepFrames(1);
    }
    // Counts on drops being parented to the generator. A battery that is destroyed leaves the
    // count again.
    int Batteries() const { return generator->Owner().ChildCount() - 2; }  // less the two markers
    // The newest drop is the last child. Before the first drop this would return the right marker,
    // so check the count first.
    engine::SceneObject& Latest() const { return generator->Owner().Child(generator->Owner().ChildCount() - 1); }

    Level* level = nullptr;
    BatteriesGenerator* generator = nullptr;
};

TEST_F(GeneratorTest, DropsAtAFixedPeriodAtTheMidpointAndGrowsInForHalfASecond) {
    generator->StartGenerating();
    // 59 frames are just under the one-second delay, so nothing may have dropped yet.
    StepFrames(59);
    EXPECT_EQ(Batteries(), 0);
    StepFrames(1);  // one second
    ASSERT_EQ(Batteries(), 1);
    auto& cell = Latest();
    EXPECT_TRUE(Vector3::Distance(cell.GetTransform().Position(), {0, 2, 50}) < 1e-4f);
    EXPECT_FLOAT_EQ(cell.GetTransform().LocalScale().x, 0);
    EXPECT_LT(cell.GetTransform().Forward().x, -0.999f);
    // 15 frames are 0.25 s, half of the half-second growth, hence scale 0.5; another 15 complete
    // it.
    StepFrames(15);
    EXPECT_NEAR(cell.GetTransform().LocalScale().x, 0.5f, 1e-4f);
    StepFrames(15);
    EXPECT_FLOAT_EQ(cell.GetTransform().LocalScale().x, 1);
    EXPECT_EQ(generator->t, -1);
    // 60 + 15 + 15 + 30 = 120 frames, two seconds: growing in does not delay the next drop.
    StepFrames(30);
    EXPECT_EQ(Batteries(), 2);
}

TEST_F(GeneratorTest, ANewBatteryLeavesTheGrowingOneWhereItWasAndAGoneOneEndsTheGrowth) {
    // Shorter than the half-second growth, so each drop interrupts the one before. The first
    // should stop near 0.3 / 0.5 = 0.6 of full size.
    generator->minDelay = generator->maxDelay = 0.3f;
    generator->StartGenerating();
    StepSeconds(0.31f);
    auto& first = Latest();
    StepSeconds(0.3f);  // the second appears while the first is about half grown
    ASSERT_EQ(Batteries(), 2);
    const float kept = first.GetTransform().LocalScale().x;
    EXPECT_GT(kept, 0.3f);
    EXPECT_LT(kept, 1);
    // Now at about 0.81 s, before the third drop at 0.9 s. The latest battery is therefore still
    // the second one, about 0.2 s into its growth, when it is destroyed below.
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(first.GetTransform().LocalScale().x, kept);
    GetWorld().Destroy(Latest());  // picked up while growing
    StepFrames(2);
    EXPECT_EQ(generator->t, -1);
}

TEST_F(GeneratorTest, AnEndedLevelGetsOneMoreBatteryAfterTheWaitThenNone) {
    generator->StartGenerating();
    StepSeconds(0.5f);
    // The level ends halfway through a wait. That wait still runs out at 1 s and drops its
    // battery; the three further seconds would otherwise have brought three more.
    level->EndLevel();
    StepSeconds(0.6f);
    EXPECT_EQ(Batteries(), 1);
    StepSeconds(3);
    EXPECT_EQ(Batteries(), 1);
}

class PropsTest : public GameFixture {};

TEST_F(PropsTest, ARotatorSpinsAboutItsOwnZ) {
    auto& saw = Create("Saw");
    // Turned a quarter about y, so that the saw's own z axis no longer matches the world's and a
    // spin about the wrong one fails.
    saw.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    saw.AddComponent<Rotator>().speed = 90;
    StepSeconds(1);
    // Multiplying on the right applies the spin in the saw's own frame: 90 degrees a second for
    // one second.
    const auto expected = engine::Quaternion::Euler(0, 90, 0) * engine::Quaternion::Euler(0, 0, 90);
    EXPECT_GT(std::abs(engine::Quaternion::Dot(saw.GetTransform().Rotation(), expected)), 0.9999f);
}

struct OscillatorCase {
    const char* name;
    float startX;
    float speed;
    float seconds;
    float x;  // where it is then, between -2 and 2
};

class Oscillating : public PropsTest, public ::testing::WithParamInterface<OscillatorCase> {};

TEST_P(Oscillating, PingPongsBetweenItsEnds) {
    const auto& c = GetParam();
    // Starts off the line between the ends, which runs at y 1 and z 5; the first update has to put
    // it on the segment.
    auto& blade = At("Blade", {c.startX, 0, 0});
    auto& oscillator = blade.AddComponent<Oscillator>();
    oscillator.leftMost = &At("L", {-2, 1, 5}).GetTransform();
    oscillator.rightMost = &At("R", {2, 1, 5}).GetTransform();
    oscillator.speed = c.speed;
    StepSeconds(c.seconds);
    // The tolerance covers one frame of travel: 0.5 / 60 of a length of 4 is about 0.03.
    EXPECT_NEAR(blade.GetTransform().Position().x, c.x, 0.05f);
    EXPECT_FLOAT_EQ(blade.GetTransform().Position().z, 5);  // on the segment
}

// Speed is in segment lengths a second. From the middle, 0.5 s at 0.5 reaches 0.75 of the way, x =
// -2 + 0.75 * 4 = 1. After 1.5 s the sum is 1.25, which folds back to 0.75 and gives x = 1 again.
INSTANTIATE_TEST_SUITE_P(
    Cases, Oscillating,
    ::testing::Values(OscillatorCase{"StartsTowardsRightMost", 0, 0.5f, 0.5f, 1},
                      OscillatorCase{"TurnsAtTheEnd", 0, 0.5f, 1.5f, 1},
                      OscillatorCase{"OutsideJumpsToTheNearestEnd", 9, 0.5f, 1.0f / 60, 2},
                      OscillatorCase{"WithoutSpeedStaysWhereTheFirstFramePutIt", -9, 0, 2, -2}),
    CaseName());

TEST_F(PropsTest, TestTorqueGivesOnePushOfSpin) {
    auto& crate = Create("Crate");
    crate.AddComponent<engine::BoxCollider>();
    auto& body = crate.AddComponent<engine::RigidBody>();
    // Without gravity the crate does not fall, and its spin comes from the torque alone.
    body.SetUseGravity(false);
    crate.AddComponent<TestTorque>().torque = {0, 5, 0};
    StepFrames(3, 0.02f);
    const float spin = body.AngularVelocity().y;
    EXPECT_GT(spin, 0.01f);
    StepFrames(3, 0.02f);
    // The 20 percent leaves room for damping, while a push repeated on each step would raise the
    // spin far beyond it.
    EXPECT_NEAR(body.AngularVelocity().y, spin, spin * 0.2f);  // no further push
}

}  // namespace
}  // namespace game::testing
