// whirlrun: the game and its command-line tools, headless or windowed.

#include "Autoplay.hpp"
#include "CommandLine.hpp"
#include "HotReload.hpp"
#include "LevelChoice.hpp"
#include "Runtime.hpp"
#include "Seed.hpp"
#include "TypesCommand.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Validation.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputRecording.hpp"
#include "engine/platform/RenderDemo.hpp"
#include "engine/platform/Screenshot.hpp"
#include "engine/storage/DataDirectory.hpp"
#include "template/flow/StateGameController.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kDemoScene = "Demo";

int Fail(const std::string& message) {
    std::cerr << "whirlrun: " << message << "\n";
    return 1;
}

// What every mode that runs the game needs first: the assets folder, the data folder and
// the seed. An unusable folder given on the command line ends the run with its reason.
struct Launch {
    std::filesystem::path assets;
    std::filesystem::path dataDir;
    uint64_t seed = app::kFixedSeed;
    std::optional<std::pair<int, int>> size;
    std::string error;
};

Launch Prepare(const app::Options& o) {
    Launch launch;
    launch.assets = app::FindAssetsRoot(o.assetsDir);
    launch.size = o.size;
    if (o.assetsDir && !std::filesystem::is_directory(launch.assets)) {
        launch.error = fmt::format("--assets {}: not a folder", *o.assetsDir);
        return launch;
    }
    const engine::ResolvedDataDirectory data = engine::ResolveDataDirectory(o.dataDir);
    if (!data.error.empty()) {
        launch.error = data.error;
        return launch;
    }
    launch.dataDir = data.folder;
    std::optional<uint64_t> recorded;
    if (o.replayPath)
        if (const auto recording = engine::InputRecording::Load(*o.replayPath)) recorded = recording->seed;
    const app::SeedChoice seed = app::ChooseSeed(o, app::ClockSeed(), recorded);
    if (seed.fromClock) engine::Log::Infof("whirlrun", "seed {} (pass --seed {} to play this run again)", seed.seed, seed.seed);
    launch.seed = seed.seed;
    return launch;
}

app::RuntimeOptions RuntimeOptionsFor(const Launch& launch, uint64_t seed, engine::ApplicationBackend backend) {
    app::RuntimeOptions r;
    r.assetsRoot = launch.assets;
    r.dataDir = launch.dataDir;
    r.seed = seed;
    r.backend = backend;
    if (launch.size) std::tie(r.width, r.height) = *launch.size;
    return r;
}

bool StartInput(app::Runtime& runtime, const app::Options& o) {
    engine::Input& input = engine::Input::For(runtime.GetWorld());
    if (o.recordPath && !input.StartRecording(*o.recordPath, runtime.Options().seed)) return false;
    if (o.replayPath && !input.StartReplay(*o.replayPath)) return false;
    return true;
}

// The renderer demo is built by code; every other scene is a file under assets/scenes/.
bool StartScene(app::Runtime& runtime, const std::string& scene) {
    if (scene == kDemoScene) {
        engine::BuildRenderDemoScene(runtime.GetWorld());
        return true;
    }
    std::vector<std::string> problems;
    if (runtime.LoadScene(scene, &problems)) return true;
    std::cerr << "whirlrun: scene " << scene << " did not load:\n";
    for (const std::string& p : problems) std::cerr << "  " << p << "\n";
    return false;
}

int Validate(const app::Options& o) {
    const std::filesystem::path root = app::FindAssetsRoot(o.assetsDir);
    if (o.assetsDir && !std::filesystem::is_directory(root)) return Fail(fmt::format("--assets {}: not a folder", *o.assetsDir));
    engine::TypeRegistry types;
    app::RegisterAllTypes(types);
    std::vector<std::filesystem::path> paths(o.validatePaths.begin(), o.validatePaths.end());
    const std::vector<std::string> problems = engine::ValidateAssets(root, paths, types);
    for (const std::string& p : problems) std::cerr << p << "\n";
    if (problems.empty()) std::cout << "validate: no problems\n";
    return problems.empty() ? 0 : 1;
}

// One autoplay run on a fresh runtime: the level list from the stored progress, or, with
// `level`, that level of the list as the list would load it (the stored progress is set
// to the level before it, and a win is written as a player's would be).
std::optional<app::AutoplayResult> PlayRun(const app::Options& o, const Launch& launch, uint64_t seed,
                                           std::optional<int> level, std::ostream& out) {
    app::Runtime runtime(RuntimeOptionsFor(launch, seed, engine::ApplicationBackend::Headless));
    if (!runtime.Initialize() || !StartInput(runtime, o)) {
        Fail("could not start the game (see the log above)");
        return std::nullopt;
    }
    if (!StartScene(runtime, app::SceneName(o))) return std::nullopt;
    app::AutoplayOptions options;
    options.count = level ? 1 : o.count.value_or(0);
    options.json = o.json;
    options.pushInput = !o.replayPath;
    options.person = o.person;
    options.summary = !level;  // chosen levels are summed up once, over all their runs
    if (level) app::StoreProgressBefore(runtime, *level);
    return app::Autoplay(runtime, options, out);
}

// How many levels the scene's level list holds (0 when it has none).
int LevelCount(const app::Options& o, const Launch& launch) {
    app::Runtime runtime(RuntimeOptionsFor(launch, launch.seed, engine::ApplicationBackend::Headless));
    // Initialised like a played run, so the scene's sounds find their audio system and
    // counting the levels logs nothing a real run would not.
    std::vector<std::string> problems;
    if (!runtime.Initialize() || !runtime.LoadScene(app::SceneName(o), &problems)) return 0;
    const auto* loop = runtime.GetWorld().FindObjectOfType<Mirefold::StateGameController>();
    return loop && loop->GetLevelStorage() ? static_cast<int>(loop->GetLevelStorage()->levelAssets.size()) : 0;
}

int Autoplay(const app::Options& o, const Launch& launch) {
    // Several seeds make a balance table: each plays every level from the first, in a
    // data folder of its own so the player's progress is left alone.
    const bool balance = o.seeds > 1;
    std::optional<std::vector<int>> levels;
    if (o.levels || balance) {
        std::string error;
        levels = app::ParseLevelChoice(o.levels.value_or("all"), LevelCount(o, launch), error);
        if (!levels) return Fail(error);
    }
    app::BalanceTable table;
    int failures = 0;
    for (int s = 0; s < o.seeds; ++s) {
        const uint64_t seed = launch.seed + static_cast<uint64_t>(s);
        Launch run = launch;
        if (balance) run.dataDir = launch.dataDir / "balance" / std::to_string(seed);
        app::AutoplayResult total;
        std::ostringstream quiet;
        std::ostream& out = balance ? static_cast<std::ostream&>(quiet) : std::cout;
        for (const std::optional<int> level : levels ? std::vector<std::optional<int>>(levels->begin(), levels->end())
                                                     : std::vector<std::optional<int>>{std::nullopt}) {
            const auto result = PlayRun(o, run, seed, level, out);
            if (!result) return 1;
            total.levels.insert(total.levels.end(), result->levels.begin(), result->levels.end());
            if (!result->Complete()) {
                total.stoppedEarly = result->stoppedEarly;
                ++failures;
            }
        }
        if (levels && !balance) app::PrintAutoplaySummary(out, total, static_cast<int>(levels->size()), o.json);
        table.Add(total);
        if (balance) std::filesystem::remove_all(run.dataDir);
    }
    if (balance) table.Print(std::cout, o.seeds);
    return failures == 0 ? 0 : 1;
}

int Screenshot(const app::Options& o, const Launch& launch) {
    app::Runtime runtime(RuntimeOptionsFor(launch, launch.seed, engine::ApplicationBackend::HeadlessRendering));
    const std::string scene = app::SceneName(o);
    if (scene == kDemoScene) {
        engine::BuildRenderDemoScene(runtime.GetWorld());
        engine::ScreenshotOptions shot;
        shot.path = *o.screenshotPath;
        shot.atSeconds = o.screenshotAt;
        return engine::CaptureWorldScreenshot(runtime.GetWorld(), shot) ? 0 : 1;
    }
    if (!runtime.Initialize()) return Fail("no offscreen renderer could be started here");
    if (!StartScene(runtime, scene)) return 1;
    runtime.GetApplication().RunUntil(o.screenshotAt);
    return runtime.GetApplication().CaptureScreenshot(*o.screenshotPath) ? 0 : 1;
}

int Play(const app::Options& o, const Launch& launch) {
    const bool window = !o.headless;
    app::Runtime runtime(RuntimeOptionsFor(launch, launch.seed,
                                           window ? engine::ApplicationBackend::Window : engine::ApplicationBackend::Headless));
    if (!runtime.Initialize()) return Fail("no window could be opened here; try --headless --autoplay");
    if (!StartInput(runtime, o)) return 1;
    const std::string scene = app::SceneName(o);
    if (!StartScene(runtime, scene)) return 1;
    if (o.watch) {
        // Headless, the game runs in real time until it is interrupted, so there is time to edit.
        app::HotReload(runtime, scene, std::cerr).Run(!window);
        return 0;
    }
    if (o.frames)
        runtime.GetApplication().RunFrames(*o.frames);
    else if (window)
        runtime.GetApplication().Run();
    else
        runtime.GetApplication().RunUntil(10.0);
    return 0;
}

int Run(const app::Options& o) {
    if (o.mode == app::Options::Mode::Help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (o.mode == app::Options::Mode::Validate) return Validate(o);
    if (o.mode == app::Options::Mode::Types) return app::PrintTypes(o.typeName, std::cout, std::cerr);
    const Launch launch = Prepare(o);
    if (!launch.error.empty()) return Fail(launch.error);
    switch (o.mode) {
        case app::Options::Mode::Autoplay: return Autoplay(o, launch);
        case app::Options::Mode::Screenshot: return Screenshot(o, launch);
        default: return Play(o, launch);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "whirlrun: " << parsed.error << "\n" << app::UsageText();
        return 2;
    }
    return Run(parsed.options);
}
