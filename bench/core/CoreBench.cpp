// The costs the frame loop adds on top of game code: dispatching per-frame hooks,
// resuming routines and raising events.

#include "../support/AllocationCounter.hpp"
#include "OpaqueWork.hpp"
#include "engine/core/Core.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

class Ticker : public Component {
    WHIRL_TYPE(Ticker, Component)

public:
    static void Describe(TypeBuilder<Ticker>&) {}
    int ticks = 0;
    virtual void Tick() { ++ticks; }

protected:
    void OnUpdate() override { ++ticks; }
};

// A delta below the physics step keeps physics out of the measurement.
constexpr float kDelta = 0.001f;
constexpr int kComponents = 10000;

void ReportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs_per_iter"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}

void StartAll(World& world) {
    world.Frame(kDelta);
    world.Frame(kDelta);
}

// The world's dispatch of OnUpdate over components made elsewhere (OpaqueWork.cpp).
void UpdateDispatch(benchmark::State& state) {
    World world;
    const std::vector<bench::Ticking*> tickers = bench::AddTickers(world, kComponents);
    StartAll(world);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) world.Frame(kDelta);
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kComponents);
    benchmark::DoNotOptimize(tickers.front()->Ticks());
}
BENCHMARK(UpdateDispatch)->Name("Core/UpdateDispatch/10000");

// The floor for the dispatch: one virtual call per component, over the very same
// objects, from a loop that cannot see their class.
void VirtualCallLoop(benchmark::State& state) {
    World world;
    const std::vector<bench::Ticking*> tickers = bench::AddTickers(world, kComponents);
    StartAll(world);
    for (auto _ : state) {
        for (bench::Ticking* t : tickers) t->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
    benchmark::DoNotOptimize(tickers.front()->Ticks());
}
BENCHMARK(VirtualCallLoop)->Name("Core/VirtualCallLoop/10000");

// Not a dispatch floor: the compiler sees Ticker here and turns the call into an
// inlined increment (a load and an add per component). Kept as the cost of merely
// walking the components.
void PlainVirtualLoop(benchmark::State& state) {
    World world;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kComponents; ++i)
        tickers.push_back(&world.CreateObject("t").AddComponent<Ticker>());
    StartAll(world);
    for (auto _ : state) {
        for (Ticker* t : tickers) t->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(PlainVirtualLoop)->Name("Core/PlainVirtualLoop/10000");

// What a game's update does: each component adds the delta time to a field and moves
// its own transform along x.
void MoveTransforms(benchmark::State& state) {
    World world;
    bench::AddMovers(world, kComponents);
    StartAll(world);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) world.Frame(kDelta);
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(MoveTransforms)->Name("Core/MoveTransforms/10000");

// The same after objects came and went: every other mover destroyed and as many made
// again, so the newcomers sit in reused blocks between the survivors, in the reverse
// order of their destruction.
void MoveTransformsAfterChurn(benchmark::State& state) {
    World world;
    bench::AddMovers(world, kComponents);
    const Scene& scene = world.MainScene();
    std::vector<SceneObject*> doomed;
    for (int i = 0; i < scene.RootCount(); i += 2) doomed.push_back(&scene.Root(i));
    for (SceneObject* o : doomed) world.DestroyImmediate(*o);
    bench::AddMovers(world, static_cast<int>(doomed.size()));
    StartAll(world);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) world.Frame(kDelta);
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(MoveTransformsAfterChurn)->Name("Core/MoveTransformsAfterChurn/10000");

// A fighter-like rig moved the way a frame moves it, then mirrored: the root steps, an
// arms pivot turns, animation writes each of five weapon mounts, and a pose mirror (as
// physics does) compares every part's version with the one it saw and reads the world
// position and rotation of those that changed. Each part's subtree is thus reached by
// three moves a frame before anyone looks at it.
void MoveHierarchy(benchmark::State& state) {
    constexpr int kRigs = 200, kMounts = 5, kPartsPerMount = 2;
    World world;
    struct Rig {
        Transform* root;
        Transform* pivot;
        std::vector<Transform*> mounts;
        std::vector<Transform*> parts;
        std::vector<uint64_t> seen;
    };
    std::vector<Rig> rigs(kRigs);
    for (Rig& rig : rigs) {
        rig.root = &world.CreateObject("rig").GetTransform();
        rig.pivot = &world.CreateObject("pivot", rig.root).GetTransform();
        for (int m = 0; m < kMounts; ++m) {
            Transform* mount = &world.CreateObject("mount", rig.pivot).GetTransform();
            mount->SetLocalPosition({0.3f * static_cast<float>(m), 1, 0});
            rig.mounts.push_back(mount);
            for (int p = 0; p < kPartsPerMount; ++p) {
                Transform* part = &world.CreateObject("part", mount).GetTransform();
                part->SetLocalPosition({0, 0, 0.5f * static_cast<float>(p + 1)});
                rig.parts.push_back(part);
                rig.seen.push_back(0);
            }
        }
    }
    float t = 0;
    float sink = 0;
    for (auto _ : state) {
        t += kDelta;
        for (Rig& rig : rigs) {
            rig.root->SetLocalPosition({t, 0, 0});
            rig.pivot->SetLocalRotation(Quaternion::Euler(0, 90 * t, 0));
            for (size_t m = 0; m < rig.mounts.size(); ++m)
                rig.mounts[m]->SetLocalRotation(Quaternion::Euler(10 * t + static_cast<float>(m), 0, 0));
        }
        for (Rig& rig : rigs) {
            for (size_t p = 0; p < rig.parts.size(); ++p) {
                const Transform& part = *rig.parts[p];
                if (part.WorldVersion() == rig.seen[p]) continue;
                rig.seen[p] = part.WorldVersion();
                sink += part.Position().x + part.Rotation().w;
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kRigs * (2 + kMounts * (1 + kPartsPerMount)));
}
BENCHMARK(MoveHierarchy)->Name("Core/MoveHierarchy/200");

// Its floor: the same arithmetic on plain heap structs, behind the same kind of
// opaque virtual call.
void RawMoveLoop(benchmark::State& state) {
    const std::vector<std::unique_ptr<bench::Moving>> movers = bench::MakeRawMovers(kComponents);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (const auto& m : movers) m->Move(kDelta);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kComponents);
    benchmark::DoNotOptimize(movers.front()->Elapsed());
}
BENCHMARK(RawMoveLoop)->Name("Core/RawMoveLoop/10000");

Routine EveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}

void RoutineResume(benchmark::State& state) {
    World world;
    auto& host = world.CreateObject("host").AddComponent<Ticker>();
    host.SetEnabled(false);  // only the routines are measured
    const int n = kComponents;
    int counter = 0;
    for (int i = 0; i < n; ++i) host.StartRoutine(EveryFrame(&counter));
    world.Frame(kDelta);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) world.Frame(kDelta);
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                         benchmark::Counter::kIs1000);
}
BENCHMARK(RoutineResume)->Name("Core/RoutineResume/10000");

struct Counter {
    int hits = 0;
    void Hit(int v) { hits += v; }
};

void EventRaise(benchmark::State& state) {
    const int n = 100;
    std::vector<Counter> counters(static_cast<size_t>(n));
    Event<int> event;
    for (auto& c : counters) event.Add(&c, &Counter::Hit);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) event.Raise(1);
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(counters.front().hits);
}
BENCHMARK(EventRaise)->Name("Core/EventRaise/100");

}  // namespace
