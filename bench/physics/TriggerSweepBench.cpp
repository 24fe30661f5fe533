// Contact dispatch for a runner: a character of 20 colliders, moved by code (no body),
// sweeping through a corridor of 500 static triggers that count what enters them.
// One iteration is one whole physics step: pushing the moved colliders, Bullet's
// collision detection and the hooks.

#include <benchmark/benchmark.h>

#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using namespace engine;

constexpr int kTriggers = 500;
constexpr int kParts = 20;
constexpr float kSpacing = 2.0f;
constexpr float kStep = 0.02f;
constexpr float kSpeed = 12.0f;  // m/s, a brisk runner

class Pickup : public Component {
    WHIRL_TYPE(Pickup, Component)

public:
    static void Describe(TypeBuilder<Pickup>&) {}
    int entered = 0;
    int stayed = 0;

protected:
    void OnTriggerEntered(Collider&) override { ++entered; }
    void OnTriggerStayed(Collider&) override { ++stayed; }
};

void TriggerSweep(benchmark::State& state) {
    World world;
    auto& physics = world.AddModule<PhysicsWorld>();
    std::vector<Pickup*> pickups;
    for (int i = 0; i < kTriggers; ++i) {
        SceneObject& t = world.CreateObject("Pickup");
        t.GetTransform().SetPosition(
            {kSpacing * static_cast<float>(i), 1, static_cast<float>(i % 3 - 1)});
        auto& box = t.AddComponent<BoxCollider>();
        box.SetSize({0.8f, 0.8f, 0.8f});
        box.SetTrigger(true);
        pickups.push_back(&t.AddComponent<Pickup>());
    }
    // Torso, head and limbs: capsules, spheres and boxes around the root.
    SceneObject& runner = world.CreateObject("Runner");
    for (int i = 0; i < kParts; ++i) {
        SceneObject& part = world.CreateObject("Part", &runner.GetTransform());
        const float a = 0.314f * static_cast<float>(i);
        part.GetTransform().SetLocalPosition(
            {0.4f * std::cos(a), 0.1f * static_cast<float>(i), 0.4f * std::sin(a)});
        switch (i % 3) {
            case 0:
                part.AddComponent<CapsuleCollider>().SetRadius(0.12f);
                break;
            case 1:
                part.AddComponent<SphereCollider>().SetRadius(0.15f);
                break;
            default:
                part.AddComponent<BoxCollider>().SetSize({0.2f, 0.3f, 0.2f});
                break;
        }
    }
    physics.SyncTransforms();
    const float end = kSpacing * static_cast<float>(kTriggers);
    float x = -2;
    for (auto _ : state) {
        x += kSpeed * kStep;
        if (x > end) x = -2;
        runner.GetTransform().SetPosition({x, 0, 0});
        world.Frame(kStep);
    }
    int entered = 0;
    int stayed = 0;
    for (const Pickup* p : pickups) {
        entered += p->entered;
        stayed += p->stayed;
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["entered_per_step"] = entered / steps;
    state.counters["stayed_per_step"] = stayed / steps;
}
BENCHMARK(TriggerSweep)->Name("Physics/TriggerSweep/500")->Unit(benchmark::kMicrosecond);

}  // namespace
