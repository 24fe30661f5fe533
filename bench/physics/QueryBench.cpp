// The cost of one ray cast among 1,000 static colliders, with the default settings
// (transforms moved by code are applied before each query, which is most of the cost
// in a scene this size).

#include <benchmark/benchmark.h>

#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using namespace engine;

void CastRay(benchmark::State& state) {
    World world;
    PhysicsSettings settings;
    settings.autoSyncTransforms = state.range(0) != 0;
    auto& physics = world.AddModule<PhysicsWorld>(settings);
    for (int i = 0; i < 1000; ++i) {
        SceneObject& box = world.CreateObject("Box");
        box.GetTransform().SetPosition(
            {2.0f * static_cast<float>(i % 32), 0, 2.0f * static_cast<float>(i / 32)});
        box.AddComponent<BoxCollider>();
    }
    physics.SyncTransforms();
    int hits = 0;
    int n = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(n++ % 64);
        if (physics.CastRay(Ray({x, 10, x * 0.9f}, Vector3::Down()))) ++hits;
    }
    state.counters["hit_ratio"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(CastRay)->Name("Physics/CastRay/1000")->ArgName("autoSync")->Arg(1)->Arg(0);

}  // namespace
