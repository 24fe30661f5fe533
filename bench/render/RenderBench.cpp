// The renderer's cost for a level-sized scene: 2,000 mesh objects (5 shapes x 8
// materials, all in view and in the shadow) and 5,000 live particles, drawn at
// 540x960 by the GL renderer on whatever GL the machine has (llvmpipe in CI).
//   Render/CpuFrame/2000   the renderer's own CPU work per frame: culling, batching,
//                          sorting, shadow fitting, particle and ribbon gathering
//                          (draw calls counted on a real GL frame afterwards)
//   Render/GlSubmit/2000   the render phase with the GL calls; on llvmpipe this
//                          includes the software GPU's vertex work, done inside the calls
//   Render/WholeFrame/2000 a whole world frame until the GPU has finished
//   Render/NullFrame/2000  the render phase with the null renderer

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/platform/RenderDemo.hpp"
#include "engine/render/Render.hpp"

namespace engine {
namespace {

struct LevelScene {
    World world;
    std::vector<std::unique_ptr<Material>> materials;
    std::unique_ptr<Application> app;

    explicit LevelScene(int objects, bool gpu) {
        SceneObject& cam = world.CreateObject("Camera");
        cam.SetTag(Camera::kMainCameraTag);
        cam.GetTransform().SetPosition({0, 18, -14});
        cam.GetTransform().LookAt({0, 0, 14});
        cam.AddComponent<Camera>().fieldOfView = 70;
        world.CreateObject("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, -30, 0});
        RenderModule::For(world).environment.shadowDistance = 60;
        for (int i = 0; i < 8; ++i)
            materials.push_back(std::make_unique<Material>(
                Color{0.2f + 0.1f * static_cast<float>(i), 0.6f, 0.8f, 1}));
        const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere,
                                        PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                        PrimitiveType::Quad};
        for (int i = 0; i < objects; ++i) {
            SceneObject& o = world.CreateObject("Thing");
            o.GetTransform().SetPosition(
                {static_cast<float>(i % 40) - 20.0f, 0.5f, static_cast<float>(i / 40) * 0.8f});
            o.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
            auto& r = o.AddComponent<MeshRenderer>();
            r.SetPrimitive(shapes[i % 5]);
            r.material = materials[static_cast<size_t>((i / 5) % 8)].get();
        }
        for (int i = 0; i < 5; ++i) {
            SceneObject& o = world.CreateObject("Particles");
            o.GetTransform().SetPosition({static_cast<float>(i) * 8.0f - 16.0f, 2, 15});
            auto& ps = o.AddComponent<ParticleSystem>();
            ps.maxParticles = 1000;
            ps.emissionRate = 2000;
            ps.startLifetime = 100;
            ps.startSpeed = 1;
            ps.shape = ParticleShape::Sphere;
        }
        if (gpu) {
            ApplicationSettings s;
            s.backend = ApplicationBackend::HeadlessRendering;
            app = std::make_unique<Application>(world, s);
            if (!app->Initialize()) app.reset();
        }
        for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);  // particles reach their cap
    }
    ~LevelScene() { app.reset(); }
};

void Report(benchmark::State& state, const RenderStats& stats) {
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.meshInstances;
    state.counters["particles"] = stats.particles;
    state.counters["shadowCasters"] = stats.shadowCasters;
}

void CpuFrame(benchmark::State& state) {
    LevelScene scene(static_cast<int>(state.range(0)), true);
    if (!scene.app) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    RenderModule& render = RenderModule::For(scene.world);
    for (auto _ : state) render.PrepareFrame();
    render.RenderFrame();
    render.WaitUntilDrawn();
    Report(state, render.LastFrameStats());
}
BENCHMARK(CpuFrame)->Name("Render/CpuFrame")->Arg(2000)->Unit(benchmark::kMillisecond);

void GlSubmit(benchmark::State& state) {
    LevelScene scene(static_cast<int>(state.range(0)), true);
    if (!scene.app) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    RenderModule& render = RenderModule::For(scene.world);
    for (auto _ : state) {
        render.RenderFrame();
        state.PauseTiming();
        render.WaitUntilDrawn();  // the GPU's share is not the renderer's CPU time
        state.ResumeTiming();
    }
    Report(state, render.LastFrameStats());
}
BENCHMARK(GlSubmit)->Name("Render/GlSubmit")->Arg(2000)->Unit(benchmark::kMillisecond);

void WholeFrame(benchmark::State& state) {
    LevelScene scene(static_cast<int>(state.range(0)), true);
    if (!scene.app) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    RenderModule& render = RenderModule::For(scene.world);
    for (auto _ : state) {
        scene.world.Frame(1.0f / 60.0f);
        render.WaitUntilDrawn();
    }
    Report(state, render.LastFrameStats());
    state.counters["pixels"] = render.ScreenWidth() * render.ScreenHeight();
}
BENCHMARK(WholeFrame)->Name("Render/WholeFrame")->Arg(2000)->Unit(benchmark::kMillisecond);

// The demo scene (a dozen primitives, trails, a burst, a caption) for comparison.
void DemoFrame(benchmark::State& state) {
    World world;
    BuildRenderDemoScene(world);
    ApplicationSettings s;
    s.backend = ApplicationBackend::HeadlessRendering;
    Application app(world, s);
    if (!app.Initialize()) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    RenderModule& render = RenderModule::For(world);
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
        render.WaitUntilDrawn();
    }
    Report(state, render.LastFrameStats());
}
BENCHMARK(DemoFrame)->Name("Render/WholeFrame/Demo")->Unit(benchmark::kMillisecond);

void NullFrame(benchmark::State& state) {
    LevelScene scene(static_cast<int>(state.range(0)), false);
    RenderModule& render = RenderModule::For(scene.world);
    for (auto _ : state) render.RenderFrame();
}
BENCHMARK(NullFrame)->Name("Render/NullFrame")->Arg(2000);

}  // namespace
}  // namespace engine
