/*
 * Moves, edits and destroys colliders around trigger volumes and checks which contact hooks fire,
 * on which object and in what order. Recorders attached to objects append lines such as
 * "T:TriggerEntered(Mover)", the listener's label first and the other collider's object in
 * brackets, to one journal shared by the test. Moves and edits show up there when physics is
 * stepped, so a test changes the scene, steps, and then counts lines or compares the whole
 * journal. Tests with several phases clear the journal between them, so that each comparison sees
 * just its own steps.
 */
#include <gmock/gmock.h>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TriggerTest : public PhysicsFixture {
protected:
    // A static 2 m trigger box at the origin, watched by "T".
    SceneObject& Zone(const std::string& name = "Zone", Vector3 at = {}) {
        // The default zone is journalled as "T" while its object is still called "Zone", so a line
        // tells the listener from the object it met. Zones given another name are journalled under
        // that name.
        SceneObject& zone = At(name, at);
        Box(zone, {2, 2, 2}, true);
        Record(zone, name == "Zone" ? "T" : name);
        return zone;
    }
};

// Static colliders without bodies, moved by code through a static trigger, each shape
// and each kind (solid or trigger): entered once, stayed every step in between, exited once.
struct SweepCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of characters
    // that a test name allows.
    const char* name;
    ColliderShape::Kind shape;
    bool moverIsTrigger;
};

class TriggerSweepTest : public TriggerTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(TriggerSweepTest, EntersOnceStaysEachStepAndExitsOnceWhenMovedThrough) {
    Zone();
    SceneObject& mover = At("Mover", {-2.9f, 0, 0});
    switch (GetParam().shape) {
        case ColliderShape::Kind::Box:
            Box(mover, {1, 1, 1}, GetParam().moverIsTrigger);
            break;
        case ColliderShape::Kind::Sphere:
            Sphere(mover, 0.5f, GetParam().moverIsTrigger);
            break;
        case ColliderShape::Kind::Capsule: {
            auto& capsule = mover.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.5f);
            capsule.SetDirection(0);
            // The height counts the round ends, so twice the radius leaves no straight part. The
            // capsule then has the same half-width of 0.5 as the other shapes, and the step counts
            // below hold for it too.
            capsule.SetHeight(1.0f);  // a ball: as wide as it is long along x
            capsule.SetTrigger(GetParam().moverIsTrigger);
            break;
        }
    }
    Record(mover, "M");

    // Half-widths 1 and 0.5: overlapping while |x| < 1.5, at -1.4 ... 1.1 (six steps).
    std::vector<size_t> linesAfterStep;
    for (int k = 0; k < 11; ++k) {
        // Placed from k instead of by repeated small moves, so rounding errors don't add up. The
        // positions stay 0.1 m clear of the touching points at x = ±1.5, where a tiny error could
        // change the step of entry or exit.
        mover.GetTransform().SetPosition({-2.9f + 0.5f * static_cast<float>(k), 0, 0});
        StepPhysics();
        linesAfterStep.push_back(journal.size());
    }
    // Step k = 3 (x = -1.4) enters, k = 4 to 8 stay, and k = 9 (x = 1.6) exits. The entering step
    // sends no stay, so six overlapping steps give five.
    EXPECT_EQ(Count("T:TriggerEntered(Mover)"), 1);
    EXPECT_EQ(Count("T:TriggerStayed(Mover)"), 5);
    EXPECT_EQ(Count("T:TriggerExited(Mover)"), 1);
    EXPECT_EQ(Count("M:TriggerEntered(Zone)"), 1);
    EXPECT_EQ(Count("M:TriggerStayed(Zone)"), 5);
    EXPECT_EQ(Count("M:TriggerExited(Zone)"), 1);
    // The entries are running totals: index 2 is the last step before the overlap, at x = -1.9.
    EXPECT_EQ(linesAfterStep[2], 0u) << "nothing before the first overlap";
    // Within a pair the zone's recorder is called before the mover's, on entry and on exit alike.
    EXPECT_EQ(journal[0], "T:TriggerEntered(Mover)");
    EXPECT_EQ(journal[1], "M:TriggerEntered(Zone)");
    EXPECT_EQ(journal.back(), "M:TriggerExited(Zone)");
    // Index 9 is the step at x = 1.6. Equal totals mean that the last step, at x = 2.1, added
    // nothing.
    EXPECT_EQ(linesAfterStep[9], journal.size()) << "the exit comes on the first step apart";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerSweepTest,
    ::testing::Values(SweepCase{"SolidBox", ColliderShape::Kind::Box, false},
                      SweepCase{"SolidSphere", ColliderShape::Kind::Sphere, false},
                      SweepCase{"SolidCapsule", ColliderShape::Kind::Capsule, false},
                      SweepCase{"TriggerBox", ColliderShape::Kind::Box, true},
                      SweepCase{"TriggerSphere", ColliderShape::Kind::Sphere, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(TriggerTest, OverlapsThatExistFromTheStartAreEnteredAndStayWhileNothingMoves) {
    Zone();
    SceneObject& wall = At("Wall", {0.5f, 0, 0});
    Box(wall);
    StepPhysics(5);
    EXPECT_EQ(Count("T:TriggerEntered(Wall)"), 1);
    // Five steps are one entry and four stays: a pair at rest must keep reporting although neither
    // transform changes.
    EXPECT_EQ(Count("T:TriggerStayed(Wall)"), 4);
}

TEST_F(TriggerTest, CharacterMovedByCodeEntersABatteryAndItsBodyObjectHearsIt) {
    // A character whose colliders sit on child objects under a kinematic body.
    SceneObject& character = At("Character", {-5, 1, 0});
    // The body sits on the parent, which has no collider of its own, and it is kinematic so that
    // the transform drives it and gravity does not.
    character.AddComponent<RigidBody>().SetKinematic(true);
    Record(character, "C");
    SceneObject& torso = At("Torso", {-5, 1, 0}, &character.GetTransform());
    torso.AddComponent<CapsuleCollider>();
    Record(torso, "Torso");
    SceneObject& battery = At("Battery", {0, 1, 0});
    Sphere(battery, 0.3f, true);
    Record(battery, "B");

    // Ten moves of 0.5 m bring the torso from x = -5 to 0. With radii of 0.5 and 0.3 it overlaps
    // the battery from x = -0.5, on the ninth step, so the tenth must not enter again.
    for (int i = 0; i < 10; ++i) {
        character.GetTransform().Translate({0.5f, 0, 0});
        StepPhysics();
    }
    // The battery is told of the child that carries the collider, not of the object that carries
    // the body.
    EXPECT_EQ(Count("B:TriggerEntered(Torso)"), 1);
    EXPECT_EQ(Count("Torso:TriggerEntered(Battery)"), 1);
    EXPECT_EQ(Count("C:TriggerEntered(Battery)"), 1)
        << "the body's object hears its colliders' hooks";
}

TEST_F(TriggerTest, WithoutABodyOnlyTheCollidersObjectHearsIt) {
    SceneObject& character = At("Character", {0, 0, 0});
    Record(character, "C");
    SceneObject& hand = At("Hand", {0, 0, 0}, &character.GetTransform());
    Sphere(hand, 0.2f);
    Zone("Zone", {0, 0, 3});
    // Moved before the first step, so the hand's starting place is never simulated and the first
    // step already finds it inside the zone.
    character.GetTransform().SetPosition({0, 0, 3});
    StepPhysics();
    // The parent has a recorder but no body, and the exact match shows that being an ancestor
    // alone is not enough to hear the hook.
    EXPECT_THAT(journal, ElementsAre("T:TriggerEntered(Hand)"));
}

TEST_F(TriggerTest, DynamicBodyFallingThroughATriggerEntersAndLeaves) {
    Floor();
    Zone("Zone", {0, 3, 0});
    SceneObject& ball = At("Ball", {0, 6, 0});
    Sphere(ball, 0.25f);
    Body(ball);
    Record(ball, "Ball");
    // The zone covers y = 2 to 4 and must not slow the ball. Falling 5.75 m to the floor takes
    // about 1.1 s, which leaves time to settle.
    StepSeconds(2.0f, kStep);
    EXPECT_EQ(Count("Ball:TriggerEntered(Zone)"), 1);
    EXPECT_EQ(Count("Ball:TriggerExited(Zone)"), 1);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.05f) << "and lands on the floor";
}

TEST_F(TriggerTest, ATriggerRidingOnABodyEntersWhatTheBodyFallsOnto) {
    Floor();
    SceneObject& ball = At("Ball", {0, 3, 0});
    Sphere(ball, 0.5f);
    Body(ball);
    Record(ball, "Ball");
    SceneObject& sensor = At("Sensor", {0, 3, 0}, &ball.GetTransform());
    Sphere(sensor, 0.7f, true);  // reaches beyond the ball: touches the floor first
    // The recorder goes on the floor object that the helper created, found again by its name.
    Record(*GetWorld().FindObject("Floor"), "F");
    StepSeconds(1.5f, kStep);
    EXPECT_EQ(Count("F:TriggerEntered(Sensor)"), 1);
    EXPECT_EQ(Count("Ball:TriggerEntered(Floor)"), 1) << "the body's object hears its trigger";
    // The sensor surrounds the ball's own collider from the start, so this pair would be entered
    // on the first step if colliders of one body were tested against each other.
    EXPECT_EQ(Count("Ball:TriggerEntered(Ball)"), 0) << "parts of one body never meet";
    EXPECT_EQ(Count("F:CollisionBegan(Ball)"), 1);
    // A solid sensor would hold the ball's centre at 0.7, its own radius.
    EXPECT_NEAR(sensor.GetTransform().Position().y, 0.5f, 0.02f) << "the trigger pushes nothing";
}

TEST_F(TriggerTest, LayersThatDoNotCollideNeverReportUntilTheMatrixAllowsThem) {
    physics.SetLayersCollide(8, 9, false);
    SceneObject& zone = Zone();
    zone.SetLayer(8);
    SceneObject& mover = At("Mover", {0, 0, 0});
    mover.SetLayer(9);
    Sphere(mover);
    StepPhysics(3);
    // The two shapes overlap from the start, so the layer matrix is the only thing keeping them
    // silent.
    EXPECT_THAT(journal, IsEmpty());

    physics.SetLayersCollide(8, 9, true);
    // Allowing the layers again is enough: the pair is found on the next step without either
    // object moving.
    StepPhysics();
    EXPECT_THAT(journal, ElementsAre("T:TriggerEntered(Mover)"));
    journal.clear();
    mover.SetLayer(10);
    physics.SetLayersCollide(8, 10, false);
    // The second step shows that the exit is sent once and not repeated while the shapes still
    // overlap.
    StepPhysics(2);
    EXPECT_THAT(journal, ElementsAre("T:TriggerExited(Mover)"))
        << "a layer change ends the pair like moving apart";
}

TEST_F(TriggerTest, DisablingOrDestroyingAColliderSendsNoExit) {
    Zone();
    SceneObject& mover = At("Mover", {0, 0, 0});
    auto& sphere = Sphere(mover);
    Record(mover, "M");
    StepPhysics();
    journal.clear();

    // Switching a collider off forgets its pairs silently. Switching it on again starts afresh, so
    // the overlap is reported as a new entry and not as a stay.
    sphere.SetEnabled(false);
    StepPhysics(2);
    EXPECT_THAT(journal, IsEmpty());
    sphere.SetEnabled(true);
    StepPhysics();
    EXPECT_THAT(journal, ElementsAre("T:TriggerEntered(Mover)", "M:TriggerEntered(Zone)"));
    journal.clear();

    mover.SetActive(false);
    // The journal is not cleared after this step, so the comparison below also proves that the
    // inactive object caused no exit.
    StepPhysics();
    mover.SetActive(true);
    StepPhysics();
    EXPECT_THAT(journal, ElementsAre("T:TriggerEntered(Mover)", "M:TriggerEntered(Zone)"));
    journal.clear();

    // Destroyed at the end of the frame: usable, and reporting, until then.
    GetWorld().Destroy(sphere);
    StepPhysics();
    EXPECT_THAT(journal, ElementsAre("T:TriggerStayed(Mover)", "M:TriggerStayed(Zone)"));
    journal.clear();
    // By now the collider is gone: no further stay, and no exit for the pair that was still
    // reporting one step earlier.
    StepPhysics(2);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(TriggerTest, HooksReachDisabledComponentsOfActiveObjects) {
    Zone();
    SceneObject& mover = At("Mover", {0, 0, 0});
    Sphere(mover);
    // Only the listening component is disabled. The object and its collider stay active, so the
    // overlap itself is still found.
    Record(mover, "M").SetEnabled(false);
    StepPhysics();
    EXPECT_EQ(Count("M:TriggerEntered(Zone)"), 1);
}

TEST_F(TriggerTest, ExitsComeBeforeEntersInTheStepThatDeliversBoth) {
    Zone("A", {0, 0, 0});
    // The zones are 5 m apart, so the mover leaves one and reaches the other in a single step
    // without ever overlapping both.
    Zone("Z", {5, 0, 0});
    SceneObject& mover = At("Mover", {0, 0, 0});
    Sphere(mover);
    StepPhysics();
    journal.clear();
    mover.GetTransform().SetPosition({5, 0, 0});
    StepPhysics();
    // The mover has no recorder, so the journal holds just the two zones' lines and the order
    // compared is that between the two pairs.
    EXPECT_THAT(journal, ElementsAre("A:TriggerExited(Mover)", "Z:TriggerEntered(Mover)"));
}

TEST_F(TriggerTest, AHookThatDestroysTheOtherColliderEndsThatPairAtOnce) {
    Zone();
    SceneObject& mover = At("Mover", {0, 0, 0});
    auto& sphere = Sphere(mover);
    Record(mover, "M");
    // The zone swallows whatever enters it, inside the hook.
    auto& zoneRecorder = *GetWorld().FindObject("Zone")->GetComponent<ContactRecorder>();
    // Destroys at once, because a deferred destroy would leave the collider reporting for the rest
    // of the step and the mover would hear its entry. It reacts to the entry alone, so the
    // captured sphere is not used again once it is gone.
    zoneRecorder.onHook = [&](ContactRecorder&, const std::string& hook) {
        if (hook == "TriggerEntered") GetWorld().DestroyImmediate(sphere);
    };
    // The two further steps show that the ended pair sends neither a stay nor an exit later.
    StepPhysics(3);
    EXPECT_THAT(journal, ElementsAre("T:TriggerEntered(Mover)"))
        << "the mover's side never hears of it";
}

}  // namespace
}  // namespace engine::testing
