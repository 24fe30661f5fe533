// whirlrun in a browser: the page's entry point. The browser owns the loop, so main()
// only mounts the data folder in the browser's persistent storage; once the saved files
// have been read, the game starts and the browser calls one frame per animation frame.
//
// The page passes its query string as command-line flags (?seed=7&scene=Main becomes
// --seed 7 --scene Main; ?level=2 becomes --levels 2, a trial of that level). A few
// functions are exported for the page and its tests: whirlrun_started,
// whirlrun_game_seconds, whirlrun_character_position, whirlrun_store_int,
// whirlrun_store_syncs and whirlrun_page_state (PageState.hpp), all read-only.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.hpp"
#include "LevelChoice.hpp"
#include "PageState.hpp"
#include "Runtime.hpp"
#include "Seed.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/RenderModule.hpp"
#include "engine/storage/BrowserStorage.hpp"
#include "engine/storage/PersistentStore.hpp"
#include "game/player/CharacterState.hpp"
#include "template/flow/PlayerPrefPersistent.hpp"
#include "template/flow/StateGameController.hpp"

namespace {

// The data folder inside the page's file system; IndexedDB keeps it between loads.
constexpr const char* kDataFolder = "/whirlrun-data";
// Where --preload-file puts the packed assets.
constexpr const char* kAssetsFolder = "/assets";

// Lives as long as the page: the browser calls frames on it until the tab closes.
app::Runtime* runtime = nullptr;
app::Options options;
// A trial of one level (--levels N) plays on a store of its own that starts as a player's
// who has just won the level before: the saved progress and settings are neither read
// nor changed, so an address someone shares cannot cost anyone their game.
std::unique_ptr<engine::PersistentStore> trialStore;

void ReportToPage(const std::string& message);

}  // namespace

// clang-format off
EM_JS(void, whirlrun_report_to_page, (const char* text), {
    if (Module.onGameProblem) Module.onGameProblem(UTF8ToString(text));
});
EM_JS(void, whirlrun_tell_page_started, (), {
    if (Module.onGameStarted) Module.onGameStarted();
});
// clang-format on

namespace {

void ReportToPage(const std::string& message) { whirlrun_report_to_page(message.c_str()); }

// The browser's quality tier from the project settings: WebGL may well rasterise on the
// CPU here, where multisampling and a wide shadow filter cost most of a frame.
void ApplyBrowserQuality(app::Runtime& game) {
    const engine::RenderQualitySettings& profile = game.Assets().Settings().browserRender;
    engine::RenderQuality& quality = engine::RenderModule::For(game.GetWorld()).quality;
    quality.msaaSamples = profile.msaaSamples;
    quality.maxShadowMapSize = profile.shadowMapSize;
    quality.shadowFilterTaps = profile.shadowFilterTaps;
    quality.renderScale = profile.renderScale;
}

// The page hears of the start once the first frame is drawn: that frame still belongs to
// loading (it hands every mesh and texture of the level to WebGL), so the page's time to
// interactive includes it and its frame rate, counted from then on, does not. WebGL runs
// the commands later in the GPU process, where compiling the shaders and taking in the
// textures hold up the next frames by about 120 ms; the game waits for that first.
bool toldPageStarted = false;
web::PointerTally pointerTally;

void Frame() {
    const bool goOn = runtime->GetApplication().RunFrame();
    if (const engine::Input* input = engine::Input::Find(runtime->GetWorld())) pointerTally.Count(*input);
    if (!toldPageStarted) {
        toldPageStarted = true;
        engine::RenderModule::For(runtime->GetWorld()).WaitUntilDrawn();
        whirlrun_tell_page_started();
    }
    if (!goOn) emscripten_cancel_main_loop();
}

bool StartTrialOfLevel(const std::string& choice) {
    auto* loop = runtime->GetWorld().FindObjectOfType<Mirefold::StateGameController>();
    std::string error;
    const std::optional<int> level = app::ParseLevel(choice, app::LevelNames(*runtime), error);
    if (!level || !loop) {
        engine::Log::Errorf("whirlrun", "{}", error);
        ReportToPage("The page's address names no level of this game (see the console).");
        return false;
    }
    trialStore = engine::PersistentStore::OpenInMemory();
    Mirefold::PlayerPrefPersistent::UseStore(trialStore.get());
    // The list index of the level won last: the one before the chosen level (1-based).
    loop->playerAchievedLevel.Value(*level - 2);
    return true;
}

void StartGame() {
    app::RuntimeOptions r;
    r.assetsRoot = kAssetsFolder;
    r.dataDir = kDataFolder;
    r.seed = app::ChooseSeed(options, app::ClockSeed(), std::nullopt).seed;
    r.backend = engine::ApplicationBackend::Window;
    runtime = new app::Runtime(r);
    if (!runtime->Initialize()) {
        ReportToPage("This browser could not start WebGL 2.");
        return;
    }
    ApplyBrowserQuality(*runtime);
    const std::string scene = app::SceneName(options);
    std::vector<std::string> problems;
    if (!runtime->LoadScene(scene, &problems)) {
        for (const std::string& p : problems) engine::Log::Error("whirlrun", p);
        ReportToPage("The game's data did not load (see the console).");
        return;
    }
    // Before the first frame: that is when the game loop picks the level to load.
    if (options.levels && !StartTrialOfLevel(*options.levels)) return;
    // 0: every animation frame; the browser paces the loop to the display.
    emscripten_set_main_loop(Frame, 0, false);
}

// An exception escaping into the browser would only say "Exception"; say what it was.
void Start(bool) {
    try {
        StartGame();
    } catch (const std::exception& e) {
        engine::Log::Errorf("whirlrun", "the game could not start: {}", e.what());
        ReportToPage("The game could not start (see the console).");
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int whirlrun_started() { return runtime != nullptr ? 1 : 0; }

// Game time since the start, in seconds: waits in the game are in game time, which a
// slow machine's long frames stretch (each frame's step is capped).
EMSCRIPTEN_KEEPALIVE double whirlrun_game_seconds() {
    return runtime ? runtime->GetWorld().GetTime().time : 0.0;
}

// The playable character's world position, in metres: three floats that stay valid until
// the next call; null while no character is in the scene.
EMSCRIPTEN_KEEPALIVE const float* whirlrun_character_position() {
    static float xyz[3];
    if (!runtime) return nullptr;
    const auto* hero = runtime->GetWorld().FindObjectOfType<CharacterState>();
    if (!hero) return nullptr;
    const engine::Vector3 p = hero->Owner().GetTransform().Position();
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
    return xyz;
}

// An int of the saved store (the same keys as on the desktop; during a trial of a level
// too, which plays on a store of its own), or `fallback`.
EMSCRIPTEN_KEEPALIVE int whirlrun_store_int(const char* key, int fallback) {
    return runtime ? runtime->Store().GetInt(key, fallback) : fallback;
}

EMSCRIPTEN_KEEPALIVE int whirlrun_store_syncs() { return engine::FinishedBrowserStorageSyncs(); }

// The game as a test sees it (PageState.hpp): UTF-8 JSON that stays valid until the next
// call; "{}" before the game has started.
EMSCRIPTEN_KEEPALIVE const char* whirlrun_page_state() {
    static std::string json;
    json = runtime ? web::PageStateJson(runtime->GetWorld(), pointerTally) : "{}";
    return json.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "whirlrun: %s\n", parsed.error.c_str());
        ReportToPage("The page's address has flags the game does not know (see the console).");
        return 2;
    }
    options = parsed.options;
    engine::MountBrowserStorage(kDataFolder, Start);
    return 0;
}
