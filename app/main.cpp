// whirlrun: the game and its command-line tools, headless or windowed.

#include "Autoplay.hpp"
#include "CommandLine.hpp"
#include "HotReload.hpp"
#include "LevelChoice.hpp"
#include "Runtime.hpp"
#include "Seed.hpp"
#include "TemporaryDataDir.hpp"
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
    bool storeInMemory = false;  // --level: the stored progress is never written
    uint64_t seed = app::kFixedSeed;
    std::optional<engine::InputRecording> replay;  // --replay, read once
    std::optional<std::pair<int, int>> size;
    std::string error;
    bool failedInLog = false;  // ended for a reason the log has already given, once
};

// --data-dir, else `temporaryData` (empty for plain play, whose store is the player's);
// a run whose store is not the one it would have been says so, once.
std::optional<std::string> DataDirFor(const app::Options& o, const std::filesystem::path& temporaryData) {
    if (!o.dataDir && !temporaryData.empty()) {
        engine::Log::Infof("whirlrun", "not a player's run: the store is a temporary folder, '{}', removed at exit "
                           "(--data-dir DIR keeps it)", temporaryData.string());
        return temporaryData.string();
    }
    if (o.level && o.dataDir)
        engine::Log::Infof("whirlrun", "--level: progress lives in memory this run; the store in '{}' is left as it was",
                           *o.dataDir);
    return o.dataDir;
}

Launch Prepare(const app::Options& o, const std::filesystem::path& temporaryData) {
    Launch launch;
    launch.storeInMemory = o.level.has_value();
    launch.assets = app::FindAssetsRoot(o.assetsDir);
    launch.size = o.size;
    if (o.assetsDir && !std::filesystem::is_directory(launch.assets)) {
        launch.error = fmt::format("--assets {}: not a folder", *o.assetsDir);
        return launch;
    }
    const engine::ResolvedDataDirectory data = engine::ResolveDataDirectory(DataDirFor(o, temporaryData));
    if (!data.error.empty()) {
        launch.error = data.error;
        return launch;
    }
    launch.dataDir = data.folder;
    std::optional<uint64_t> recorded;
    if (o.replayPath) {
        // Read here once, for its seed and for the run: its error is logged once.
        launch.replay = engine::InputRecording::Load(*o.replayPath);
        if (!launch.replay) {
            launch.failedInLog = true;
            return launch;
        }
        recorded = launch.replay->seed;
    }
    const app::SeedChoice seed = app::ChooseSeed(o, app::ClockSeed(), recorded);
    if (seed.fromClock) engine::Log::Infof("whirlrun", "seed {} (pass --seed {} to play this run again)", seed.seed, seed.seed);
    launch.seed = seed.seed;
    return launch;
}

app::RuntimeOptions RuntimeOptionsFor(const Launch& launch, uint64_t seed, engine::ApplicationBackend backend) {
    app::RuntimeOptions r;
    r.assetsRoot = launch.assets;
    r.dataDir = launch.dataDir;
    r.storeInMemory = launch.storeInMemory;
    r.seed = seed;
    r.backend = backend;
    if (launch.size) std::tie(r.width, r.height) = *launch.size;
    return r;
}

bool StartInput(app::Runtime& runtime, const app::Options& o, const Launch& launch) {
    engine::Input& input = engine::Input::For(runtime.GetWorld());
    if (o.recordPath && !input.StartRecording(*o.recordPath, runtime.Options().seed)) return false;
    if (launch.replay) input.StartReplay(*launch.replay);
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

// The scene, then --level: the level list's first load is then the chosen level.
bool StartSceneAtLevel(app::Runtime& runtime, const app::Options& o) {
    if (!StartScene(runtime, app::SceneName(o))) return false;
    std::string error;
    if (o.level && !app::StartAtLevel(runtime, *o.level, error)) {
        Fail(error);
        return false;
    }
    return true;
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
// to the level before it, and a win is written as a player's would be: into the run's store,
// which for --level lives in memory).
std::optional<app::AutoplayResult> PlayRun(const app::Options& o, const Launch& launch, uint64_t seed,
                                           std::optional<int> level, std::ostream& out) {
    app::Runtime runtime(RuntimeOptionsFor(launch, seed, engine::ApplicationBackend::Headless));
    if (!runtime.Initialize() || !StartInput(runtime, o, launch)) {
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

// The names of the scene's level list, in order (none when it has no list).
std::vector<std::string> LevelList(const app::Options& o, const Launch& launch) {
    app::Runtime runtime(RuntimeOptionsFor(launch, launch.seed, engine::ApplicationBackend::Headless));
    // Initialised like a played run, so the scene's sounds find their audio system and
    // counting the levels logs nothing a real run would not.
    std::vector<std::string> problems;
    if (!runtime.Initialize() || !runtime.LoadScene(app::SceneName(o), &problems)) return {};
    return app::LevelNames(runtime);
}

int Autoplay(const app::Options& o, const Launch& launch) {
    // Several seeds make a balance table: each plays every level from the first, in a
    // data folder of its own so the player's progress is left alone.
    const bool balance = o.seeds > 1;
    std::optional<std::vector<int>> levels;
    if (o.level) {
        std::string error;
        const std::optional<int> level = app::ParseLevel(*o.level, LevelList(o, launch), error);
        if (!level) return Fail(error);
        levels = std::vector<int>{*level};
    } else if (o.levels || balance) {
        std::string error;
        levels = app::ParseLevelChoice(o.levels.value_or("all"), static_cast<int>(LevelList(o, launch).size()), error);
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

// Which level a picture shows, so a shot of a chosen level can be told from one of another.
void LogShownLevel(app::Runtime& runtime) {
    const auto* loop = runtime.GetWorld().FindObjectOfType<Mirefold::StateGameController>();
    const Mirefold::GameSession* session = loop ? loop->CurrentSession() : nullptr;
    if (!session || !session->GetLevelController()) return;
    engine::Log::Infof("whirlrun", "the screenshot shows level {} ({})",
                       loop->GetLevelStorage()->GetLevelIndex(session->GetLevelAsset()) + 1,
                       session->GetLevelController()->Owner().Name());
}

int Screenshot(const app::Options& o, const Launch& launch) {
    app::Runtime runtime(RuntimeOptionsFor(launch, launch.seed, engine::ApplicationBackend::HeadlessRendering));
    const std::string scene = app::SceneName(o);
    if (scene == kDemoScene) {
        if (o.level) return Fail(fmt::format("--level {}: the scene has no level list", *o.level));
        engine::BuildRenderDemoScene(runtime.GetWorld());
        engine::ScreenshotOptions shot;
        shot.path = *o.screenshotPath;
        shot.atSeconds = o.screenshotAt;
        return engine::CaptureWorldScreenshot(runtime.GetWorld(), shot) ? 0 : 1;
    }
    if (!runtime.Initialize()) return Fail("no offscreen renderer could be started here");
    if (!StartInput(runtime, o, launch) || !StartSceneAtLevel(runtime, o)) return 1;
    runtime.GetApplication().RunUntil(o.screenshotAt);
    LogShownLevel(runtime);
    return runtime.GetApplication().CaptureScreenshot(*o.screenshotPath) ? 0 : 1;
}

int Play(const app::Options& o, const Launch& launch) {
    const bool window = !o.headless;
    app::Runtime runtime(RuntimeOptionsFor(launch, launch.seed,
                                           window ? engine::ApplicationBackend::Window : engine::ApplicationBackend::Headless));
    if (!runtime.Initialize()) return Fail("no window could be opened here; try --headless --autoplay");
    if (!StartInput(runtime, o, launch) || !StartSceneAtLevel(runtime, o)) return 1;
    const std::string scene = app::SceneName(o);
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
    std::optional<app::TemporaryDataDir> temporary;
    if (!o.dataDir && !app::IsPlayersRun(o)) {
        temporary.emplace();
        if (!temporary->Error().empty()) return Fail(temporary->Error());
    }
    const Launch launch = Prepare(o, temporary ? temporary->Path() : std::filesystem::path());
    if (!launch.error.empty()) return Fail(launch.error);
    if (launch.failedInLog) return 1;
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
