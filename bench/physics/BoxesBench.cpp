// The module's cost over Bullet: 1,000 boxes falling onto a floor and piling up, built
// once through the engine's components and once straight on Bullet, the same scene.
// Both report the time of one physics step (s_per_step), setup and teardown excluded.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using namespace engine;

constexpr int kBoxes = 1000;
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;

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

void ReportSteps(benchmark::State& state) {
    state.counters["s_per_step"] = benchmark::Counter(
        kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineBoxes(benchmark::State& state) {
    int touching = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        auto& physics = world->AddModule<PhysicsWorld>();
        SceneObject& floor = world->CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject& box = world->CreateObject("Box");
            box.GetTransform().SetPositionAndRotation(BoxPosition(i), BoxRotation(i));
            box.AddComponent<BoxCollider>();
            box.AddComponent<RigidBody>();
        }
        physics.SyncTransforms();  // builds everything, outside the timing
        state.ResumeTiming();

        for (int s = 0; s < kSteps; ++s) world->Frame(kStep);

        state.PauseTiming();
        touching = physics.Stats().touchingPairs;
        world.reset();
        state.ResumeTiming();
    }
    ReportSteps(state);
    state.counters["touching_pairs"] = touching;
}
BENCHMARK(EngineBoxes)->Name("Physics/Boxes/1000")->Unit(benchmark::kMillisecond);

// What a game written on Bullet directly would do: the same bodies and shapes, one
// step per call, and every pose read back through its motion state.
struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(floorShape, 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        for (int i = 0; i < kBoxes; ++i) {
            const Vector3 p = BoxPosition(i);
            const Quaternion q = BoxRotation(i);
            Add(boxShape, 1,
                btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
        }
        poses.resize(bodies.size());
    }
    ~RawScene() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    void Add(btCollisionShape& shape, float mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(pose));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), &shape, inertia)));
        world.addRigidBody(bodies.back().get());
    }
    void Step() {
        world.stepSimulation(kStep, 0, kStep);
        for (size_t i = 0; i < bodies.size(); ++i) motions[i]->getWorldTransform(poses[i]);
    }
};

void RawBulletBoxes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<RawScene>();
        state.ResumeTiming();

        for (int s = 0; s < kSteps; ++s) scene->Step();

        state.PauseTiming();
        benchmark::DoNotOptimize(scene->poses.data());
        scene.reset();
        state.ResumeTiming();
    }
    ReportSteps(state);
}
BENCHMARK(RawBulletBoxes)->Name("Physics/RawBulletBoxes/1000")->Unit(benchmark::kMillisecond);

}  // namespace
