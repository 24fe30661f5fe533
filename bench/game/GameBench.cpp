// What one frame of the runner costs in game logic and physics, headless: a running
// frame on a long track, and a frame of a fight between ten fighters. The scenes are
// built from the shipped templates, as levels are.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../support/ShippedAssets.hpp"
#include "Autoplay.hpp"
#include "LevelChoice.hpp"
#include "Runtime.hpp"
#include "engine/animation/Animation.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/Core.hpp"
#include "engine/data/Data.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderModule.hpp"
#include "engine/ui/Ui.hpp"
#include "game/GameTypes.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/FightingCam.hpp"
#include "game/player/Health.hpp"
#include "game/track/RobotObstacle.hpp"
#include "game/weapons/LethalWeapon.hpp"
#include "template/TemplateTypes.hpp"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// The shipped assets, beside this source tree.
// A headless world with the modules a level runs with (physics, animation, input,
// interface, audio through the null back end) and every type registered.
struct GameWorld {
    GameWorld() {
        RegisterCoreTypes(types);
        RegisterDataTypes(types);
        RegisterPhysicsTypes(types);
        RegisterAnimationTypes(types);
        RegisterRenderTypes(types);
        RegisterUiTypes(types);
        RegisterAudioTypes(types);
        RegisterInputTypes(types);
        Mirefold::RegisterTemplateTypes(types);
        RegisterGameTypes(types);
        const ProjectSettings project = bench::LoadShippedProjectSettings();
        assets = std::make_unique<AssetDatabase>(bench::ShippedAssetsRoot(), types, project);
        // The layers and collision matrix the game is tuned for.
        world.AddModule<PhysicsWorld>(app::PhysicsSettingsFor(project));
        world.AddModule<AnimationSystem>();
        world.AddModule<Input>(world);
        world.AddModule<UiSystem>(world);
        AudioSystemOptions audio;
        audio.forceNullBackend = true;
        world.AddModule<AudioSystem>(world, audio);
    }
    SceneObject& Spawn(const std::string& path, Vector3 at, float yaw = 0) {
        std::vector<std::string> problems;
        const ObjectTemplate* t = assets->LoadTemplate(path, &problems);
        if (!t) throw std::runtime_error(path + " does not load");
        return Instantiate(world, *t, at, Quaternion::Euler(0, yaw, 0));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }

    TypeRegistry types;
    std::unique_ptr<AssetDatabase> assets;
    World world;
};

// 200 track objects on a 300 m track (batteries, walls of 12 bricks, saws, swinging
// blades, spikes, 6 robots), the character running down it with spinning arms.
void TrackFrame(benchmark::State& state) {
    GameWorld game;
    auto& floor = game.world.CreateObject("Track");
    floor.SetLayer(9);
    floor.GetTransform().SetPosition({0, -0.5f, 150});
    floor.AddComponent<BoxCollider>().SetSize({8, 1, 310});
    const char* kinds[] = {"templates/track/Battery", "templates/track/BrickWall",
                           "templates/track/Saw", "templates/track/SwingBlade",
                           "templates/track/Spikes"};
    int robots = 0;
    for (int i = 0; i < 200; ++i) {
        const float z = 10.0f + 1.45f * static_cast<float>(i);
        const float x = (i % 3 - 1) * 2.2f;
        if (i % 33 == 16 && robots < 6) {
            game.Spawn("templates/fighters/Robot", {x, 0, z}, 180);
            ++robots;
        } else {
            game.Spawn(kinds[i % 5], {x, 0, z});
        }
    }
    auto& hero = game.Spawn("templates/fighters/Hero", {0, 0, 0});
    auto* character = hero.GetComponent<CharacterState>();
    game.Frames(2);
    character->StartMoving();
    game.Frames(10);
    for (auto _ : state) game.world.Frame(kFrame);
    state.counters["objects"] = 200;
}
BENCHMARK(TrackFrame)->Name("Game/TrackFrame/200")->Unit(benchmark::kMillisecond);

// Ten fighters in two lines of five facing each other, arms spinning with blades (some
// with guns), health bars shown, two cameras following them, sparks flying.
void FightFrame(benchmark::State& state) {
    GameWorld game;
    auto& floor = game.world.CreateObject("Arena");
    floor.SetLayer(9);
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    for (int i = 0; i < 10; ++i) {
        const bool near = i < 5;
        const float x = static_cast<float>(i % 5) * 3.0f - 6.0f;
        auto& fighter =
            game.Spawn("templates/fighters/Robot", {x, 0, near ? -1.2f : 1.2f}, near ? 0 : 180);
        if (auto* health = fighter.GetComponent<Health>()) {
            health->maxHealth = 1e9f;  // nobody dies: the fight goes on for the whole measurement
            health->SetHealthBarActive(true);
        }
    }
    for (const char* name : {"RunningView", "FightingView"}) {
        auto& view = game.world.CreateObject(name);
        view.GetTransform().SetPosition({0, 5, -8});
        view.AddComponent<Camera>();
    }
    auto& framing = game.world.FindObject("FightingView")->AddComponent<FightingCam>();
    game.Frames(2);
    auto robotsNow = game.world.FindObjectsOfType<RobotObstacle>();
    framing.character = &robotsNow.front()->GetTransform();
    framing.boss = &robotsNow.back()->GetTransform();
    for (auto* robot : robotsNow) robot->Spin();
    // Robots' blades are harmless by design; these fighters' blades cut, so every pass
    // of a blade through an opponent is a hit with its effect and sound.
    for (auto* blade : game.world.FindObjectsOfType<LethalWeapon>()) blade->damage = 5;
    game.Frames(30);
    for (auto _ : state) game.world.Frame(kFrame);
    state.counters["fighters"] = 10;
}
BENCHMARK(FightFrame)->Name("Game/FightFrame/10")->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Loading a level as the game loop does: the level template instantiated (with all its
// nested templates) and its first frame run. The template is read and compiled once, as
// the asset database keeps it.
void LoadLevel(benchmark::State& state) {
    GameWorld game;
    game.Spawn("templates/levels/Level8", {0, 0, 0});  // compile every template once
    for (auto _ : state) {
        auto& level = game.Spawn("templates/levels/Level8", {0, 0, 0});
        game.world.Frame(kFrame);
        state.PauseTiming();
        game.world.Destroy(level);
        game.world.Frame(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(LoadLevel)->Name("Game/LoadLevel/8")->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A whole shipped level played by the bot, headless, as `whirlrun --headless --autoplay
// --levels N --seed 1` plays it: the timed stretch is the level's play, from the tap to
// the game-over panel, which is the wall time the autoplay report gives. Each iteration
// starts a fresh runtime in a data folder of its own (not timed). `realTime` is seconds
// of game time played per second of wall time; the target is at least 300.
void AutoplayLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                          ("whirlrun-bench-autoplay-" + std::to_string(level));
    double game = 0, wall = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        engine::LogCapture quiet;  // a level's start logs a few lines a run
        app::RuntimeOptions options;
        options.assetsRoot = bench::ShippedAssetsRoot();
        options.dataDir = dataDir;
        options.seed = 1;
        app::Runtime runtime(options);
        if (!runtime.Initialize() || !runtime.LoadScene("Main")) {
            state.SkipWithError("the game did not start");
            break;
        }
        app::StoreProgressBefore(runtime, level);
        app::AutoplayOptions autoplay;
        autoplay.count = 1;
        autoplay.summary = false;
        std::ostringstream report;
        const app::AutoplayResult result = app::Autoplay(runtime, autoplay, report);
        if (!result.Complete() || result.levels.size() != 1 || result.levels[0].number != level) {
            state.SkipWithError(("the level did not play through: " + result.stoppedEarly).c_str());
            break;
        }
        state.SetIterationTime(result.levels[0].wallSeconds);
        game += result.levels[0].gameSeconds;
        wall += result.levels[0].wallSeconds;
    }
    std::filesystem::remove_all(dataDir);
    if (wall > 0) state.counters["realTime"] = game / wall;
}
BENCHMARK(AutoplayLevel)
    ->Name("Game/AutoplayLevel")
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
