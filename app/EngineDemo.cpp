/*
 * Runs a small world for 600 fixed frames and reports what happened in it. DemoSpawner's routine
 * creates batteries, each moves itself to the origin, and on arrival it raises the spawner's
 * event, which counts it, and is destroyed. The seed goes into the world's random source, from
 * which the places and speeds are drawn.
 */
#include "EngineDemo.hpp"

#include "engine/core/Core.hpp"

#include <fmt/format.h>

#include <ostream>

namespace app {
namespace {

using namespace engine;

// A battery that drifts towards the runner and is collected when it comes close.
class DemoBattery : public Component {
    WHIRL_TYPE(DemoBattery, Component)

public:
    static void Describe(TypeBuilder<DemoBattery>& t) { t.Field("speed", &DemoBattery::speed); }
    float speed = 4;
    // Borrowed from the spawner, which must outlive the battery. When null, the battery vanishes
    // uncounted.
    Event<DemoBattery&>* collected = nullptr;

protected:
    void OnUpdate() override {
        Transform& t = GetTransform();
        t.SetPosition(Vector3::MoveTowards(t.Position(), Vector3::Zero(), speed * DeltaTime()));
        // done_ keeps a battery from being counted twice, should OnUpdate run again after Destroy
        // was called.
        if (t.Position().Length() < 0.5f && !done_) {
            done_ = true;
            if (collected) collected->Raise(*this);
            GetWorld().Destroy(Owner());
        }
    }

private:
    bool done_ = false;
};

// Spawns a battery at a random spot every half second, from a routine.
class DemoSpawner : public Component {
    WHIRL_TYPE(DemoSpawner, Component)

public:
    static void Describe(TypeBuilder<DemoSpawner>&) {}
    Event<DemoBattery&> collected;
    int spawned = 0;
    int count = 0;

    void Collect(DemoBattery&) { ++count; }

protected:
    void OnStart() override {
        // Subscribed before the routine starts, so no battery can arrive unheard.
        collected.Add(this, &DemoSpawner::Collect);
        StartRoutine(SpawnCR());
    }

private:
    // Never ends by itself: each round waits first, so nothing appears in the first half second.
    Routine SpawnCR() {
        for (;;) {
            co_await WaitSeconds(0.5f);
            Random& r = GetWorld().GetRandom();
            SceneObject& o = GetWorld().CreateObject(fmt::format("Battery{}", spawned++));
            // Braces evaluate from left to right, so x is always drawn before z; swapping the
            // draws would change the run for a given seed.
            o.GetTransform().SetPosition({r.Range(-5.0f, 5.0f), 0, r.Range(5.0f, 20.0f)});
            auto& b = o.AddComponent<DemoBattery>();
            b.speed = r.Range(3.0f, 6.0f);
            b.collected = &collected;
        }
    }
};

}  // namespace

EngineDemoReport RunEngineDemo(uint64_t seed, std::ostream& out) {
    World world(WorldSettings{0.02f, seed});
    auto& spawner = world.CreateObject("Spawner").AddComponent<DemoSpawner>();
    EngineDemoReport report;
    // 600 frames of 1/60 s make ten seconds. A battery starting 20 units away at speed 3 needs 6.5
    // s to come within 0.5, so late ones are still on their way at the end.
    for (int frame = 0; frame < 600; ++frame) world.Frame(1.0f / 60.0f);
    report.frames = world.GetTime().frameCount;
    report.gameSeconds = world.GetTime().time;
    report.spawned = spawner.spawned;
    report.collected = spawner.count;
    report.alive = static_cast<int>(world.FindObjectsOfType<DemoBattery>().size());
    out << fmt::format(
        "Whirlrun engine demo (the game's levels are not built yet): {} frames, {:.1f} s of game time, "
        "{} batteries spawned by a routine, {} collected through an event, {} still on their way\n",
        report.frames, report.gameSeconds, report.spawned, report.collected, report.alive);
    return report;
}

}  // namespace app
