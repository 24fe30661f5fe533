/*
 * Idle, Patrol and Chasing are tested here as drivers of one character. Character() builds the
 * hero with its controller and animator, Wire() hands those two to a behaviour, and the tests call
 * UpdateBehaviour() directly and read what was requested through Asked() and Blend(). Character()
 * has to run before Wire(), which copies the pointers it fills. Patrol and Chasing are tried both
 * without a navigation mesh, where they head straight for the target, and on a mesh built from
 * slabs, where they follow a path. The last test loads the behaviours from scene data instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/data/Data.hpp"
#include "engine/navigation/Navigation.hpp"
#include "NavigationFixture.hpp"
#include "template/behaviour/BehaviourTypes.hpp"
#include "template/behaviour/Chasing.hpp"
#include "template/behaviour/Idle.hpp"
#include "template/behaviour/Patrol.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"
#include "template/utils/PolyPath.hpp"
#include "template/utils/UtilsTypes.hpp"

namespace {

using engine::SceneObject;
using engine::Vector3;
using Mirefold::ForceBasedCharacterController;
using Mirefold::StateMachineBehaviour::Chasing;
using Mirefold::StateMachineBehaviour::Idle;
using Mirefold::StateMachineBehaviour::Patrol;

// Compares by distance with a tolerance of a thousandth of a unit, because most expected vectors
// come from normalising and scaling and are not exact in floats.
MATCHER_P(Near, expected, "") { return Vector3::Distance(arg, expected) < 1e-3f; }

// A character at `at`: a controller driving a weightless body, and an animator whose
// controller knows the blend float "Speed".
class CharacterFixture : public NavigationFixture {
protected:
    // The parameter has to be declared here under the same name that Wire() puts in
    // MovingBlendKey, since Blend() reads that float back by name.
    CharacterFixture() {
        animatorController = std::make_unique<engine::AnimatorController>();
        engine::AnimatorParameter speed;
        speed.name = "Speed";
        animatorController->parameters.push_back(speed);
    }

    SceneObject& Character(Vector3 at) {
        hero = &At("Hero", at);
        // The body sits on a child of the hero, so moving the hero's transform carries it along.
        SceneObject& bodyObject = At("Body", at, &hero->GetTransform());
        Sphere(bodyObject, 0.3f);
        engine::RigidBody& body = Body(bodyObject, false);
        {
            // The controller is added and given its body inside one creation batch, so rb is
            // already set when the batch closes at the end of this block.
            engine::World::CreationBatch batch(GetWorld());
            controller = &hero->AddComponent<ForceBasedCharacterController>();
            controller->rb = &body;
        }
        animator = &hero->AddComponent<engine::Animator>();
        animator->SetController(animatorController.get());
        animator->SetFloat("Speed", -1);  // so that a missed write shows
        return *hero;
    }
    // Returns the behaviour it was given, so that a test can wrap AddComponent() and keep the
    // result in one expression. It only copies pointers: called before Character() it would wire
    // in nulls.
    template <class B>
    B& Wire(B& behaviour) {
        behaviour.characterController = controller;
        behaviour.animator = animator;
        behaviour.MovingBlendKey = "Speed";
        return behaviour;
    }
    PolyPath& Route(std::vector<Vector3> points) { return Path(std::move(points), {}, "Route"); }
    // Reads the request stored in the controller, not any movement, so a test can check it
    // straight after UpdateBehaviour() without stepping physics.
    Vector3 Asked() const { return controller->targetXZVelocity; }
    float Blend() const { return animator->GetFloat("Speed"); }

    std::unique_ptr<engine::AnimatorController> animatorController;
    // These three point at objects made by Character() and stay null until it has run; the fixture
    // does not own them.
    SceneObject* hero = nullptr;
    ForceBasedCharacterController* controller = nullptr;
    engine::Animator* animator = nullptr;
};

// ---- Idle

TEST_F(CharacterFixture, IdleStopsTheCharacterAndZeroesTheBlend) {
    Character({0, 0, 0});
    // Starts from a non-zero request, so that the zero expected below can only come from Idle
    // writing it.
    controller->SetMoveDirection({3, 0, 0});
    Idle& idle = Wire(hero->AddComponent<Idle>());
    idle.UpdateBehaviour();
    EXPECT_THAT(Asked(), Near(Vector3::Zero()));
    EXPECT_FLOAT_EQ(Blend(), 0);
}

// ---- Patrol

struct PatrolCase {
    const char* name;
    std::vector<Vector3> route;
    Vector3 start;
    float threshold;
    Vector3 checkpoint;  // after the first update
    // The unit vector from the start to the checkpoint, times the PatrolSpeed of 0.5 that the test
    // sets.
    Vector3 asked;
};

class PatrolCases : public CharacterFixture, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(PatrolCases, FirstUpdatePicksTheCheckpointAndWalksStraightOffTheMesh) {
    const PatrolCase& c = GetParam();
    Character(c.start);
    Patrol& patrol = Wire(hero->AddComponent<Patrol>());
    EXPECT_THAT(patrol.TargetPosition, Near(c.start)) << "starts at its own position";
    patrol.patrolRoute = &Route(c.route);
    patrol.reachCheckPointThreshold = c.threshold;
    patrol.PatrolSpeed = 0.5f;
    patrol.UpdateBehaviour();
    // The target begins at the character's own position, a distance of 0, so the first update
    // already counts as an arrival and has to choose a checkpoint.
    EXPECT_TRUE(patrol.reachTarget);
    EXPECT_THAT(patrol.TargetPosition, Near(c.checkpoint));
    EXPECT_THAT(Asked(), Near(c.asked));
    // The blend carries the length of the request, 0.5 in these cases, not a plain moving flag.
    EXPECT_FLOAT_EQ(Blend(), c.asked.Length());
}

// The rule is to take the nearest point, or the one after it in the route if the nearest is within
// the threshold of 1. In the wrapping case the distances are 8, 4 and 0.2: the last point is
// underfoot, so the choice goes round to the first, at 8, although the second is closer. With
// distances 0.5, 0.1 and 0.8 there is nowhere farther to go, so the nearest is kept, and the
// request still has the full length of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Routes, PatrolCases,
    ::testing::Values(
        PatrolCase{"NearestPointFarEnough", {{5, 0, 0}, {0, 0, 3}, {-9, 0, 0}}, {}, 1, {0, 0, 3},
                   {0, 0, 0.5f}},
        PatrolCase{"NearestUnderfootMovesOnToTheNext",
                   {{0, 0, 8}, {0.5f, 0, 0}, {0, 0, -4}, {6, 0, 0}}, {}, 1, {0, 0, -4},
                   {0, 0, -0.5f}},
        PatrolCase{"WrapsAroundTheRoute", {{0, 0, 8}, {4, 0, 0}, {0.2f, 0, 0}}, {}, 1,
                   {0, 0, 8}, {0, 0, 0.5f}},
        PatrolCase{"TiesGoToTheFirstPoint", {{-3, 0, 0}, {3, 0, 0}}, {}, 1, {-3, 0, 0},
                   {-0.5f, 0, 0}},
        PatrolCase{"EveryPointInReachKeepsTheNearestAndStays",
                   {{0.5f, 0, 0}, {0.1f, 0, 0}, {0, 0, 0.8f}}, {}, 1, {0.1f, 0, 0},
                   {0.5f, 0, 0}},
        PatrolCase{"OnePointInReach", {{0.4f, 0, 0}}, {}, 1, {0.4f, 0, 0}, {0.5f, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CharacterFixture, PatrolWithOnePointWalksToItAndStopsThere) {
    Character({0, 0, 0});
    Patrol& patrol = Wire(hero->AddComponent<Patrol>());
    patrol.patrolRoute = &Route({{4, 0, 0}});
    patrol.UpdateBehaviour();
    EXPECT_THAT(patrol.TargetPosition, Near(Vector3{4, 0, 0}));
    // PatrolSpeed is left at its default here, so this also pins that default to 0.2: the unit
    // vector towards +x times 0.2.
    EXPECT_THAT(Asked(), Near(Vector3{0.2f, 0, 0}));
    EXPECT_FLOAT_EQ(Blend(), 0.2f);

    // Nothing steps the world in this test, so the arrival is staged by hand. The update then
    // finds a distance of 0, chooses the only point again, and must turn a direction of zero
    // length into a zero request.
    hero->GetTransform().SetPosition({4, 0, 0});
    patrol.UpdateBehaviour();
    EXPECT_TRUE(patrol.reachTarget);
    EXPECT_THAT(patrol.TargetPosition, Near(Vector3{4, 0, 0}));
    EXPECT_THAT(Asked(), Near(Vector3::Zero())) << "standing on the goal asks for nothing";
    EXPECT_FLOAT_EQ(Blend(), 0);
}

TEST_F(CharacterFixture, PatrolKeepsAnOutOfReachCheckpointAndAnEmptyRouteChangesNothing) {
    Character({0, 0, 0});
    Patrol& patrol = Wire(hero->AddComponent<Patrol>());
    // With no points to choose from, the target must stay at the hero's own position, and so
    // nothing is asked for.
    patrol.patrolRoute = &Route({});
    patrol.UpdateBehaviour();
    EXPECT_THAT(patrol.TargetPosition, Near(Vector3::Zero()));
    EXPECT_THAT(Asked(), Near(Vector3::Zero()));

    patrol.patrolRoute = &Route({{0, 0, 2}, {0, 0, 6}});
    // This target is set by hand and is not on the route. At 6 units it is out of reach, so the
    // update must walk on towards it instead of switching to the nearer route point at (0, 0, 2).
    patrol.TargetPosition = {6, 0, 0};
    patrol.UpdateBehaviour();
    EXPECT_FALSE(patrol.reachTarget);
    EXPECT_THAT(patrol.TargetPosition, Near(Vector3{6, 0, 0})) << "not reached: kept";
    EXPECT_THAT(Asked(), Near(Vector3{0.2f, 0, 0}));
}

TEST_F(CharacterFixture, PatrolOnTheMeshFollowsThePathsFirstLegAround) {
    // An L-shaped floor: the straight line to the goal leaves the mesh.
    Slab(0, 0, 4);
    Slab(4, 0, 4);
    Slab(4, 4, 4);
    BuildMesh();
    Character({0, 0, 0});
    Patrol& patrol = Wire(hero->AddComponent<Patrol>());
    patrol.navMeshAgent = &Agent({0, 0, 0});
    patrol.patrolRoute = &Route({{3, 0, 5}});
    patrol.PatrolSpeed = 1;
    // A precondition: off the mesh Patrol walks straight, and the checks below would then fail for
    // an unrelated reason.
    ASSERT_TRUE(patrol.navMeshAgent->IsOnNavMesh());
    patrol.UpdateBehaviour();
    EXPECT_NEAR(Asked().Length(), 1, 1e-3f);
    // Straight at the goal would lean north (z > x); the path's first leg leans east.
    EXPECT_GT(Asked().x, Asked().z + 0.1f) << "heads for the corner, not the goal";
    EXPECT_FLOAT_EQ(Blend(), 1);
}

TEST_F(CharacterFixture, PatrolOnTheMeshWalksPastACornerUnderfootAtFullSpeed) {
    Slab(0, 0, 4);
    Slab(4, 0, 4);
    Slab(4, 4, 4);
    BuildMesh();
    engine::NavMeshAgent& agent = Agent({0, 0, 0});
    engine::NavMeshPath path;
    // The path is computed here first only to learn where it bends, because the character has to
    // be placed relative to that corner.
    ASSERT_TRUE(agent.CalculatePath({3, 0, 5}, path));
    // Three corners are a start, at least one bend and the goal; with fewer, Corners()[1] would be
    // the goal itself.
    ASSERT_GE(path.Corners().size(), 3u) << "the L-shaped floor should bend the path";
    // On the floor a hair short of the bend: the corner is nearly straight overhead, a
    // voxel up, and aiming at it asks for an almost vertical move, which the controller
    // drops; the character would creep ever slower and never get round.
    const Vector3 bend = path.Corners()[1];
    // The agent stands at the origin, so the bend's flattened position, normalised, is also the
    // direction of the first leg. Height is dropped to keep the character on the floor, and
    // stepping back 0.002 along the leg leaves it just short of the corner.
    const Vector3 leg = Vector3{bend.x, 0, bend.z}.Normalized();
    Character(Vector3{bend.x, 0, bend.z} - leg * 0.002f);
    Patrol& patrol = Wire(hero->AddComponent<Patrol>());
    patrol.navMeshAgent = &agent;
    patrol.patrolRoute = &Route({{3, 0, 5}});
    patrol.reachCheckPointThreshold = 0.1f;
    patrol.PatrolSpeed = 1;
    patrol.UpdateBehaviour();
    EXPECT_NEAR(Asked().Length(), 1, 1e-3f) << "stalls on the corner";
    const Vector3 onward = Vector3{3 - bend.x, 0, 5 - bend.z}.Normalized();
    // Both vectors have a length of about 1, so a dot product above 0.5 means the heading is
    // within about 60 degrees of the leg from the bend to the goal.
    EXPECT_GT(Vector3::Dot(Asked(), onward), 0.5f) << "heads on towards the goal";
    EXPECT_FLOAT_EQ(Blend(), 1);
}

TEST_F(CharacterFixture, PatrolPushedOffTheMeshWalksStraightNotAlongAPathFromWhereItWas) {
    Slab(0, 0, 4);
    Slab(4, 0, 4);
    Slab(4, 4, 4);
    BuildMesh();
    engine::NavMeshAgent& agent = Agent({0, 0, 0});
    // The agent counts as being on the mesh throughout this test, so that alone cannot decide
    // between path and straight line; the character's own position has to matter.
    ASSERT_TRUE(agent.IsOnNavMesh());
    // Far beyond the floor's edge: the agent still stands where it was last warped.
    Character({-5, 0, 6});
    Patrol& patrol = Wire(hero->AddComponent<Patrol>());
    patrol.navMeshAgent = &agent;
    patrol.patrolRoute = &Route({{3, 0, 5}});
    patrol.PatrolSpeed = 1;
    patrol.UpdateBehaviour();
    // The straight line runs from (-5, 0, 6) to (3, 0, 5), a difference of (8, 0, -1), or about
    // (0.99, 0, -0.12) at speed 1.
    EXPECT_THAT(Asked(), Near(Vector3{8, 0, -1}.Normalized()))
        << "steered along a path from the agent's old place";
}

// ---- Chasing

class ChasingFixture : public CharacterFixture {
protected:
    Chasing& Chaser(Vector3 at) {
        Character(at);
        // The vision zone is an object of its own, not a child of the hero. Its relay gets no tag
        // filter, so it lists whatever enters, the hero's own body included, and picking out
        // enemies is left to enemyTag.
        SceneObject& eyes = At("Eyes", at);
        Box(eyes, {10, 4, 10}, true);
        vision = &eyes.AddComponent<TriggerEvent>();
        Chasing& chasing = Wire(hero->AddComponent<Chasing>());
        chasing.visionTrigger = vision;
        chasing.enemyTag = "Player";
        chasing.ChasingSpeed = 2;
        return chasing;
    }
    SceneObject& Visitor(const std::string& name, const std::string& tag, Vector3 at) {
        SceneObject& o = At(name, at);
        // The tag is in place before the next physics step, so the visitor already carries it when
        // the vision zone reports it.
        o.SetTag(tag);
        Box(o, {0.5f, 0.5f, 0.5f});
        return o;
    }
    TriggerEvent* vision = nullptr;
};

TEST_F(ChasingFixture, ChasesTheFirstEnemySeenStraightOffTheMeshUntilItIsDestroyed) {
    Chasing& chasing = Chaser({0, 0, 0});
    Visitor("Rock", "Untagged", {1, 0, 0});
    // One step after each visitor makes them enter one at a time, which fixes the order of entry
    // that the choice of target depends on.
    StepPhysics();
    Visitor("First", "Player", {0, 0, 3});
    StepPhysics();
    SceneObject& second = Visitor("Second", "Player", {-3, 0, 0});
    StepPhysics();
    ASSERT_EQ(vision->GetEnteredObjects().size(), 4u) << "the chaser's own body, a rock, two";

    // The target is chosen on enabling. The hero's body and the rock entered earlier but lack the
    // tag, and the two enemies are both 3 units away, so distance cannot decide between them.
    chasing.OnBehaviourEnable();
    ASSERT_NE(chasing.Target(), nullptr);
    EXPECT_EQ(chasing.Target()->Owner().Name(), "First") << "first in order of entry";
    chasing.UpdateBehaviour();
    EXPECT_THAT(Asked(), Near(Vector3{0, 0, 2}));
    EXPECT_FLOAT_EQ(Blend(), 2);

    // The step between the destruction and the update makes sure the target is gone by the time
    // Chasing looks at it.
    GetWorld().Destroy(*GetWorld().FindObject("First"));
    StepPhysics();
    chasing.UpdateBehaviour();
    EXPECT_THAT(Asked(), Near(Vector3::Zero())) << "a destroyed target counts as absent";
    EXPECT_FLOAT_EQ(Blend(), 0);
    EXPECT_EQ(chasing.Target(), nullptr) << "not re-chosen while the state stays current";

    // Destroyed colliders stay in the vision list as empty entries, so this choice has to pass
    // over what is left of the first enemy to reach the second.
    chasing.OnBehaviourEnable();
    ASSERT_NE(chasing.Target(), nullptr);
    EXPECT_EQ(&chasing.Target()->Owner(), &second) << "a new entry chooses again";
}

TEST_F(ChasingFixture, EnteredWithNoEnemyInSightStandsEvenWhenOneArrivesLater) {
    Chasing& chasing = Chaser({0, 0, 0});
    // Enabling comes before the enemy exists, so no target is chosen, and later updates do not
    // look for one.
    chasing.OnBehaviourEnable();
    Visitor("Late", "Player", {2, 0, 0});
    StepPhysics();
    ASSERT_EQ(vision->GetEnteredObjects().size(), 2u) << "the chaser's own body and the enemy";
    chasing.UpdateBehaviour();
    EXPECT_EQ(chasing.Target(), nullptr);
    EXPECT_THAT(Asked(), Near(Vector3::Zero()));
    EXPECT_FLOAT_EQ(Blend(), 0);
}

TEST_F(ChasingFixture, OnTheMeshRunsAlongThePathAndWithoutAPathStands) {
    Slab(0, 0, 8);
    BuildMesh();
    Chasing& chasing = Chaser({0, 0, 0});
    chasing.navMeshAgent = &Agent({0, 0, 0});
    ASSERT_TRUE(chasing.navMeshAgent->IsOnNavMesh());
    SceneObject& enemy = Visitor("Enemy", "Player", {3, 0, 0});
    StepPhysics();
    chasing.OnBehaviourEnable();
    chasing.UpdateBehaviour();
    // The tolerance is wider than elsewhere because the controller keeps only the horizontal part
    // of a slightly tilted request of length 2.
    EXPECT_NEAR(Asked().x, 2, 1e-2f);
    // The mesh lies a little above the floor, so part of the request is vertical; the
    // controller drops that part, the blend keeps the full length.
    EXPECT_FLOAT_EQ(Blend(), 2);

    // Far beyond any polygon: the mesh computes no path at all.
    enemy.GetTransform().SetPosition({200, 0, 200});
    // The target chosen on enabling is kept and its new position is read afresh. While the agent
    // is on the mesh a missing path means standing still, not falling back to a straight line.
    chasing.UpdateBehaviour();
    EXPECT_THAT(Asked(), Near(Vector3::Zero()));
    EXPECT_FLOAT_EQ(Blend(), 0);
}

// ---- Data

TEST_F(CharacterFixture, BehavioursLoadFromDataAndAnOutOfRangeSpeedIsRefusedByName) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterPhysicsTypes(types);
    engine::RegisterAnimationTypes(types);
    engine::RegisterNavigationTypes(types);
    Mirefold::RegisterUtilsTypes(types);
    Mirefold::RegisterBehaviourTypes(types);
    // The speed is pasted in as raw JSON text, so the good and the bad scene differ in that one
    // value and a refusal can only be due to it.
    const auto scene = [](const char* speed) {
        return std::string(R"({"kind": "scene", "objects": [{"name": "Guard", "components": [
            {"type": "Idle", "MovingBlendKey": "Blend"},
            {"type": "Patrol", "reachCheckPointThreshold": 0.5, "PatrolSpeed": )") +
               speed + R"(},
            {"type": "Chasing", "enemyTag": "Player", "ChasingSpeed": 3}]}]})";
    };
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("scenes/Good.scene.json", scene("0.7"));
    files->Set("scenes/Bad.scene.json", scene("-1"));
    engine::AssetDatabase assets(std::move(files), types);

    std::vector<std::string> problems;
    EXPECT_EQ(engine::LoadScene(GetWorld(), assets, "scenes/Bad", &problems), nullptr);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("PatrolSpeed")));
    // Cleared so that a message printed by the next assertion belongs to the second load.
    problems.clear();
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Good", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    SceneObject* guard = GetWorld().FindObject("Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->GetComponent<Idle>()->MovingBlendKey, "Blend");
    const Patrol* patrol = guard->GetComponent<Patrol>();
    EXPECT_FLOAT_EQ(patrol->reachCheckPointThreshold, 0.5f);
    EXPECT_FLOAT_EQ(patrol->PatrolSpeed, 0.7f);
    // The scene gives Patrol no key, so this is the default, which is the field's own name. The
    // "Blend" set for Idle on the same object must not reach it.
    EXPECT_EQ(patrol->MovingBlendKey, "MovingBlendKey");
    const Chasing* chasing = guard->GetComponent<Chasing>();
    EXPECT_EQ(chasing->enemyTag, "Player");
    EXPECT_FLOAT_EQ(chasing->ChasingSpeed, 3);
}

}  // namespace
