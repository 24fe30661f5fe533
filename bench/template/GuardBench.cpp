// What a hundred guards cost a frame: each one the shipped sandbox guard, walking a
// square round a block on a navigation mesh and chasing the runners that cross its
// sight, until they are out of it. The behaviours and their path queries are measured
// apart from the rest of the frame (physics, contacts, animation, constraints), which is
// measured whole beside them; a baseline makes the same frame's path queries straight on
// the mesh.

#if __has_include("template/behaviour/Patrol.hpp") && \
                  __has_include("engine/navigation/Navigation.hpp")

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/ShippedAssets.hpp"
#include "Runtime.hpp"
#include "engine/animation/Animation.hpp"
#include "engine/core/Core.hpp"
#include "engine/data/Data.hpp"
#include "engine/navigation/Navigation.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/RenderModule.hpp"
#include "template/TemplateTypes.hpp"
#include "template/behaviour/Chasing.hpp"
#include "template/behaviour/Patrol.hpp"
#include "template/behaviour/State.hpp"
#include "template/behaviour/StateMachineController.hpp"
#include "template/utils/PolyPath.hpp"

namespace {

using namespace engine;
using Mirefold::StateMachineBehaviour::Chasing;
using Mirefold::StateMachineBehaviour::Patrol;
using Mirefold::StateMachineBehaviour::StateBehaviour;
using Mirefold::StateMachineBehaviour::StateMachineController;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSide = 10;          // guards per row and rows
constexpr float kSpacing = 6.0f;   // metres between neighbouring guards' rounds
constexpr float kRound = 4.0f;     // side of each square round, metres
constexpr int kRunners = 9;        // one along each gap between rows
constexpr float kRunnerSpeed = 4;  // m/s, faster than a chasing guard
constexpr float kField = kSide * kSpacing;

// A headless world with the shipped layers, a floor with a block inside every round, a
// navigation mesh built on them, a hundred guards and the runners they chase.
struct GuardField {
    GuardField() {
        RegisterCoreTypes(types);
        RegisterDataTypes(types);
        RegisterPhysicsTypes(types);
        RegisterAnimationTypes(types);
        RegisterRenderTypes(types);
        RegisterNavigationTypes(types);
        Mirefold::RegisterTemplateTypes(types);
        project = bench::LoadShippedProjectSettings();
        assets = std::make_unique<AssetDatabase>(bench::ShippedAssetsRoot(), types, project);
        world.AddModule<PhysicsWorld>(app::PhysicsSettingsFor(project));
        world.AddModule<AnimationSystem>();
        BuildGround();
        SpawnGuards();
        SpawnRunners();
        for (int i = 0; i < 3 * 60; ++i) Frame();  // past the guards' idle start
    }

    void BuildGround() {
        auto& floor = world.CreateObject("Floor");
        floor.SetLayer(bench::RequireLayer(project, "Ground"));
        floor.GetTransform().SetPosition({kField / 2, -0.5f, kField / 2});
        floor.AddComponent<BoxCollider>().SetSize({kField + 4, 1, kField + 4});
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                auto& block = world.CreateObject("Block");
                block.GetTransform().SetPosition(
                    {Corner(column) + kRound / 2, 0.75f, Corner(row) + kRound / 2});
                block.AddComponent<BoxCollider>().SetSize({1.5f, 1.5f, 1.5f});
            }
        }
        NavMeshBuildSettings settings;
        settings.agentRadius = 0.4f;
        settings.agentHeight = 1.8f;
        settings.minRegionArea = 3;
        std::string error;
        if (!BuildNavMesh(world, settings, -1, &error))
            throw std::runtime_error("no navigation mesh: " + error);
    }

    static float Corner(int index) { return 1.0f + static_cast<float>(index) * kSpacing; }

    void SpawnGuards() {
        std::vector<std::string> problems;
        const ObjectTemplate* guard = assets->LoadTemplate("templates/sandbox/Guard", &problems);
        if (!guard) throw std::runtime_error("templates/sandbox/Guard does not load");
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                const Vector3 at{Corner(column), 0, Corner(row)};
                auto& route = world.CreateObject("Route").AddComponent<PolyPath>();
                route.GetTransform().SetPosition(at);
                route.points = {{{0, 0, 0}, {}},
                                {{0, 0, kRound}, {}},
                                {{kRound, 0, kRound}, {}},
                                {{kRound, 0, 0}, {}}};
                SceneObject& made = Instantiate(world, *guard, at, Quaternion::Identity());
                made.GetTransform()
                    .Find("States/Patrol")
                    ->Owner()
                    .GetComponent<Patrol>()
                    ->patrolRoute = &route;
                guards.push_back(made.GetComponent<StateMachineController>());
                chasers.push_back(
                    made.GetTransform().Find("States/Chasing")->Owner().GetComponent<Chasing>());
            }
        }
    }

    void SpawnRunners() {
        for (int i = 0; i < kRunners; ++i) {
            auto& runner = world.CreateObject("Runner");
            runner.SetTag("Player");
            runner.SetLayer(bench::RequireLayer(project, "Player"));
            runner.GetTransform().SetPosition(
                {kField * static_cast<float>(i) / kRunners, 0, Corner(i) + kRound + 1});
            runner.AddComponent<CapsuleCollider>().SetCenter({0, 0.8f, 0});
            // A moving body, not a kinematic one: Bullet reports no overlap between a
            // kinematic body and the static trigger a guard sees with.
            auto& body = runner.AddComponent<RigidBody>();
            body.SetUseGravity(false);
            body.SetConstraints(kFreezeRotation | kFreezePositionY);
            runners.push_back(&body);
            headings.push_back(i % 2 ? 1.0f : -1.0f);
        }
    }

    // Runners cross the field along the gaps between rows, turning at its edges.
    void MoveRunners() {
        for (size_t i = 0; i < runners.size(); ++i) {
            const float x = runners[i]->Position().x;
            if ((x < 0 && headings[i] < 0) || (x > kField && headings[i] > 0))
                headings[i] = -headings[i];
            runners[i]->SetVelocity({headings[i] * kRunnerSpeed, 0, 0});
        }
    }

    void Frame() {
        MoveRunners();
        world.Frame(kFrame);
    }

    /// What each controller does in its update: its current state's behaviour.
    void UpdateBehaviours() {
        for (StateMachineController* controller : guards)
            if (auto* state = controller->CurrentState())
                if (StateBehaviour* behaviour = state->Behaviour.Get())
                    behaviour->UpdateBehaviour();
    }

    int ChasingCount() const {
        int chasing = 0;
        for (size_t i = 0; i < guards.size(); ++i)
            chasing += guards[i]->CurrentState() &&
                       guards[i]->CurrentState()->Behaviour.Get() == chasers[i];
        return chasing;
    }

    TypeRegistry types;
    ProjectSettings project;
    std::unique_ptr<AssetDatabase> assets;
    World world;
    std::vector<StateMachineController*> guards;
    std::vector<Chasing*> chasers;
    std::vector<RigidBody*> runners;
    std::vector<float> headings;
};

void Report(benchmark::State& state, int chasingFrames, int frames) {
    state.counters["guards"] = kSide * kSide;
    state.counters["chasing"] = frames ? static_cast<double>(chasingFrames) / frames : 0;
}

// The guards' behaviours and path queries alone, per frame: the controllers are switched
// off and their updates made here, timed, after each untimed world frame.
void GuardBehaviours(benchmark::State& state) {
    GuardField field;
    for (StateMachineController* controller : field.guards) controller->SetEnabled(false);
    int chasing = 0, frames = 0;
    for (auto _ : state) {
        field.Frame();
        const auto start = std::chrono::steady_clock::now();
        field.UpdateBehaviours();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        chasing += field.ChasingCount();
        ++frames;
    }
    Report(state, chasing, frames);
}
BENCHMARK(GuardBehaviours)
    ->Name("Template/Guards/100")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same frame's path queries made straight on the mesh, one per guard from where it
// stands to where its behaviour is heading: what the behaviours cannot do with less.
void GuardPathsBaseline(benchmark::State& state) {
    GuardField field;
    for (StateMachineController* controller : field.guards) controller->SetEnabled(false);
    const NavMesh& mesh = NavigationWorld::For(field.world).Mesh();
    NavMeshPath path;
    int chasing = 0, frames = 0;
    for (auto _ : state) {
        field.Frame();
        field.UpdateBehaviours();  // keeps the guards walking, untimed
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < field.guards.size(); ++i) {
            const auto* current = field.guards[i]->CurrentState();
            const StateBehaviour* behaviour = current ? current->Behaviour.Get() : nullptr;
            const Vector3 from = field.guards[i]->GetTransform().Position();
            Vector3 goal = from;
            if (const auto* patrol = dynamic_cast<const Patrol*>(behaviour))
                goal = patrol->TargetPosition;
            if (behaviour == field.chasers[i] && field.chasers[i]->Target())
                goal = field.chasers[i]->Target()->Position();
            mesh.CalculatePath(from, goal, path);
            benchmark::DoNotOptimize(path.Corners().data());
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        chasing += field.ChasingCount();
        ++frames;
    }
    Report(state, chasing, frames);
}
BENCHMARK(GuardPathsBaseline)
    ->Name("Template/GuardPathsBaseline/100")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The whole headless frame with the guards: behaviours, physics steps, contacts and
// triggers, animation and the bodies' constraints.
void GuardFrame(benchmark::State& state) {
    GuardField field;
    int chasing = 0, frames = 0;
    for (auto _ : state) {
        field.Frame();
        chasing += field.ChasingCount();
        ++frames;
    }
    Report(state, chasing, frames);
}
BENCHMARK(GuardFrame)->Name("Template/GuardsFrame/100")->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
