// The cost of one ray cast among 1,000 static colliders. With transform syncing on (the
// default) a cast first accounts for what code moved since the last physics step. In
// the `moved` runs the same 10 colliders are moved (there and back, so the scene stays
// the same) before every `casts` casts, with syncing on and off: the difference is what
// syncing costs. casts:1 is the worst case, every cast following fresh moves.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using namespace engine;

void CastRay(benchmark::State& state) {
    World world;
    PhysicsSettings settings;
    settings.autoSyncTransforms = state.range(0) != 0;
    const int moved = static_cast<int>(state.range(1));
    auto& physics = world.AddModule<PhysicsWorld>(settings);
    std::vector<Transform*> boxes;
    for (int i = 0; i < 1000; ++i) {
        SceneObject& box = world.CreateObject("Box");
        box.GetTransform().SetPosition(
            {2.0f * static_cast<float>(i % 32), 0, 2.0f * static_cast<float>(i / 32)});
        box.AddComponent<BoxCollider>();
        boxes.push_back(&box.GetTransform());
    }
    physics.SyncTransforms();
    int hits = 0;
    int n = 0;
    const int castsPerMove = static_cast<int>(state.range(2));
    for (auto _ : state) {
        if (n % castsPerMove == 0) {
            const float nudge = (n & 1) ? 0.05f : -0.05f;
            for (int m = 0; m < moved; ++m) {
                Transform& t = *boxes[static_cast<size_t>(m * 97 % 1000)];
                Vector3 p = t.LocalPosition();
                p.y += nudge;
                t.SetLocalPosition(p);
            }
        }
        const float x = static_cast<float>(n++ % 64);
        if (physics.CastRay(Ray({x, 10, x * 0.9f}, Vector3::Down()))) ++hits;
    }
    state.counters["hit_ratio"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(CastRay)
    ->Name("Physics/CastRay/1000")
    ->ArgNames({"autoSync", "moved", "casts"})
    ->Args({1, 0, 1})
    ->Args({0, 0, 1})
    ->Args({1, 10, 10})
    ->Args({0, 10, 10})
    ->Args({1, 10, 1})
    ->Args({0, 10, 1});

}  // namespace
