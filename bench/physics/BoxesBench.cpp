// The module's cost over Bullet: 1,000 boxes falling onto a floor and piling up, built
// once through the engine's components and once straight on Bullet. The raw twin makes
// exactly the objects the engine makes (a shape per box, the engine's damping, sleep
// and activation settings, a static floor object that rests between steps, no forced
// bounds updates), so both simulate the same thing; each run checks that they end in
// the same state, pose for pose. Both report one physics step (s_per_step), setup and
// teardown excluded.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"
#include "BulletTwin.hpp"

namespace {

using namespace engine;

constexpr int kBoxes = 1000;
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;
// RigidBody's default angular drag, as the damping Bullet takes (1 - e^-drag).
const float kAngularDamping = 1.0f - std::exp(-0.05f);

// Ten layers of ten by ten, each layer shifted and turned a little so the columns topple.
Vector3 BoxPosition(int i) {
    const int layer = i / 100;
    const float shift = 0.25f * static_cast<float>(layer % 3 - 1);
    return {(static_cast<float>(i % 10) - 4.5f) * 1.3f + shift,
            0.6f + 1.4f * static_cast<float>(layer),
            (static_cast<float>((i / 10) % 10) - 4.5f) * 1.3f - shift};
}
Quaternion BoxRotation(int i) {
    return Quaternion::Euler(0, static_cast<float>((i * 37) % 90),
                             5.0f * static_cast<float>(i % 3));
}

// Both scenes must end with the same poses, bit for bit, and the same boxes asleep.
using physics_bench::TwinEndState;
TwinEndState gEngineEnd;
TwinEndState gRawEnd;

// Whichever of the two runs second compares; a mismatch fails the benchmark.
void CompareEnds(benchmark::State& state, const TwinEndState& mine, const TwinEndState& other) {
    state.counters["sleeping"] = mine.sleeping;
    if (other.poses.empty()) return;
    const bool same = mine.SameBits(other);
    state.counters["same_end_as_twin"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("the engine and the raw Bullet scenes ended in different states");
}

void EngineBoxes(benchmark::State& state) {
    std::vector<RigidBody*> bodies;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        auto& physics = world->AddModule<PhysicsWorld>();
        SceneObject& floor = world->CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        bodies.clear();
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject& box = world->CreateObject("Box");
            box.GetTransform().SetPositionAndRotation(BoxPosition(i), BoxRotation(i));
            box.AddComponent<BoxCollider>();
            bodies.push_back(&box.AddComponent<RigidBody>());
        }
        physics.SyncTransforms();  // builds everything, outside the timing
        state.ResumeTiming();

        for (int s = 0; s < kSteps; ++s) world->Frame(kStep);

        state.PauseTiming();
        gEngineEnd = {};
        for (RigidBody* b : bodies) gEngineEnd.Add(b->Position(), b->Rotation(), b->IsSleeping());
        state.counters["touching_pairs"] = physics.Stats().touchingPairs;
        world.reset();
        state.ResumeTiming();
    }
    physics_bench::ReportSteps(state, kSteps);
    CompareEnds(state, gEngineEnd, gRawEnd);
}
BENCHMARK(EngineBoxes)->Name("Physics/Boxes/1000")->Unit(benchmark::kMillisecond);

// The same objects on Bullet directly, in the order the engine adds them.
struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = 10;
        floorShape.setMargin(0.04f);  // the engine sets every box's margin, rounding included
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&floor, 1, -1);
        // A static object rests except in the steps after it is placed or moved.
        floor.forceActivationState(ACTIVE_TAG);
        for (int i = 0; i < kBoxes; ++i) AddBox(i);
        poses.resize(bodies.size());
    }
    ~RawScene() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
        world.removeCollisionObject(&floor);
    }
    void AddBox(int i) {
        const Vector3 p = BoxPosition(i);
        // Transforms keep their rotations normalised; so must the twin.
        const Quaternion q = BoxRotation(i).Normalized();
        const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        shapes.back()->setMargin(0.04f);
        bodies.push_back(physics_bench::AddRawBody(world, *shapes.back(), 1.0f, pose, kAngularDamping));
    }
    void Step(int step) {
        world.stepSimulation(kStep, 0, kStep);
        if (step == 0) floor.forceActivationState(ISLAND_SLEEPING);
        // Poses are read where they changed, as a game writing them to its objects would.
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) poses[i] = bodies[i]->getWorldTransform();
    }
};

void RawBulletBoxes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<RawScene>();
        state.ResumeTiming();

        for (int s = 0; s < kSteps; ++s) scene->Step(s);

        state.PauseTiming();
        benchmark::DoNotOptimize(scene->poses.data());
        gRawEnd = {};
        for (const auto& body : scene->bodies) gRawEnd.Add(*body);
        scene.reset();
        state.ResumeTiming();
    }
    physics_bench::ReportSteps(state, kSteps);
    CompareEnds(state, gRawEnd, gEngineEnd);
}
BENCHMARK(RawBulletBoxes)->Name("Physics/RawBulletBoxes/1000")->Unit(benchmark::kMillisecond);

}  // namespace
