// whirlrun: the game and its command-line tools, headless or windowed.

#include "Autoplay.hpp"
#include "CommandLine.hpp"
#include "Runtime.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Validation.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/RenderDemo.hpp"
#include "engine/platform/Screenshot.hpp"
#include "engine/storage/DataDirectory.hpp"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Validate(const app::Options& o) {
    engine::TypeRegistry types;
    app::RegisterAllTypes(types);
    std::vector<std::filesystem::path> paths(o.validatePaths.begin(), o.validatePaths.end());
    const std::vector<std::string> problems = engine::ValidateAssets(app::FindAssetsRoot(), paths, types);
    for (const std::string& p : problems) std::cerr << p << "\n";
    if (problems.empty()) std::cout << "validate: no problems\n";
    return problems.empty() ? 0 : 1;
}

app::RuntimeOptions RuntimeOptionsFor(const app::Options& o, uint64_t seed, engine::ApplicationBackend backend) {
    app::RuntimeOptions r;
    r.assetsRoot = app::FindAssetsRoot();
    r.dataDir = o.dataDir ? std::filesystem::path(*o.dataDir) : engine::DefaultDataDirectory();
    r.seed = seed;
    r.backend = backend;
    return r;
}

bool StartInput(app::Runtime& runtime, const app::Options& o) {
    engine::Input& input = engine::Input::For(runtime.GetWorld());
    if (o.recordPath && !input.StartRecording(*o.recordPath, runtime.Options().seed)) return false;
    if (o.replayPath && !input.StartReplay(*o.replayPath)) return false;
    return true;
}

int Autoplay(const app::Options& o) {
    if (o.levels) {
        std::cerr << "whirlrun: --levels is not available yet; use --count N\n";
        return 2;
    }
    int failures = 0;
    for (int s = 0; s < o.seeds; ++s) {
        app::Runtime runtime(RuntimeOptionsFor(o, o.seed + static_cast<uint64_t>(s), engine::ApplicationBackend::Headless));
        if (!runtime.Initialize() || !StartInput(runtime, o) || !runtime.LoadScene(o.scene.value_or("Main"))) {
            std::cerr << "whirlrun: could not start the game (see the log above)\n";
            return 1;
        }
        app::AutoplayOptions options;
        options.count = o.count.value_or(0);
        options.json = o.json;
        options.pushInput = !o.replayPath;
        if (app::Autoplay(runtime, options, std::cout).empty()) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int Screenshot(const app::Options& o) {
    app::Runtime runtime(RuntimeOptionsFor(o, o.seed, engine::ApplicationBackend::HeadlessRendering));
    if (o.scene && *o.scene != "Demo") {
        if (!runtime.Initialize() || !runtime.LoadScene(*o.scene)) return 1;
        runtime.GetApplication().RunUntil(o.screenshotAt);
        return runtime.GetApplication().CaptureScreenshot(*o.screenshotPath) ? 0 : 1;
    }
    engine::BuildRenderDemoScene(runtime.GetWorld());
    engine::ScreenshotOptions shot;
    shot.path = *o.screenshotPath;
    shot.atSeconds = o.screenshotAt;
    return engine::CaptureWorldScreenshot(runtime.GetWorld(), shot) ? 0 : 1;
}

int Play(const app::Options& o) {
    const bool window = !o.headless;
    app::Runtime runtime(RuntimeOptionsFor(o, o.seed, window ? engine::ApplicationBackend::Window
                                                                : engine::ApplicationBackend::Headless));
    if (!runtime.Initialize()) {
        std::cerr << "whirlrun: no window could be opened here; try --headless --autoplay\n";
        return 1;
    }
    if (!StartInput(runtime, o)) return 1;
    const std::string scene = o.scene.value_or("Main");
    if (scene == "Demo")
        engine::BuildRenderDemoScene(runtime.GetWorld());
    else if (!runtime.LoadScene(scene))
        return 1;
    if (window) {
        runtime.GetApplication().Run();
        return 0;
    }
    runtime.GetApplication().RunUntil(10.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "whirlrun: " << parsed.error << "\n" << app::UsageText();
        return 2;
    }
    const app::Options& o = parsed.options;
    switch (o.mode) {
        case app::Options::Mode::Help: std::cout << app::UsageText(); return 0;
        case app::Options::Mode::Validate: return Validate(o);
        case app::Options::Mode::Autoplay: return Autoplay(o);
        case app::Options::Mode::Screenshot: return Screenshot(o);
        case app::Options::Mode::Play: return Play(o);
    }
    return 0;
}
