#include "Runtime.hpp"

#include "SampleLevel.hpp"
#include "engine/animation/Animation.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/Resources.hpp"
#include "engine/data/Data.hpp"
#include "engine/input/Input.hpp"
#if WHIRLRUN_WITH_NAVIGATION
#include "engine/navigation/Navigation.hpp"
#endif
#include "engine/physics/Physics.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Render.hpp"
#include "engine/ui/Ui.hpp"
#include "template/TemplateTypes.hpp"
#include "template/flow/PlayerPrefPersistent.hpp"
#include "template/services/AnalyticsClients.hpp"
#include "template/services/AnalyticsOutbox.hpp"
#include "template/services/RemoteSettings.hpp"
#include "template/utils/InternalLogger.hpp"
#include "template/utils/ListExt.hpp"

#if WHIRLRUN_WITH_GAME
#include "game/GameTypes.hpp"
#endif

#include <cstdlib>

namespace app {

void RegisterAllTypes(engine::TypeRegistry& registry) {
    engine::RegisterCoreTypes(registry);
    engine::RegisterDataTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterAnimationTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterUiTypes(registry);
    engine::RegisterAudioTypes(registry);
    engine::RegisterInputTypes(registry);
    engine::RegisterPlatformTypes(registry);
#if WHIRLRUN_WITH_NAVIGATION
    engine::RegisterNavigationTypes(registry);
#endif
    Mirefold::RegisterTemplateTypes(registry);
    RegisterSampleTypes(registry);
#if WHIRLRUN_WITH_GAME
    RegisterGameTypes(registry);
#endif
}

// A given path is returned unchecked, so the caller must test that it is a folder. A set but empty
// WHIRLRUN_ASSETS falls through to the next choice.
std::filesystem::path FindAssetsRoot(const std::optional<std::string>& given) {
    if (given) return *given;
    if (const char* env = std::getenv("WHIRLRUN_ASSETS"); env && *env) return env;
    if (std::filesystem::is_directory("assets")) return std::filesystem::absolute("assets");
    return WHIRLRUN_SOURCE_ASSETS;
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), world_(engine::WorldSettings{0.02f, options_.seed}) {
    RegisterAllTypes(types_);
    engine::ProjectSettings& settings = settings_;
    const std::filesystem::path settingsFile = options_.assetsRoot / engine::AssetDatabase::kSettingsFile;
    if (std::filesystem::exists(settingsFile)) {
        std::vector<std::string> problems;
        if (!engine::LoadProjectSettings(settingsFile, settings, &problems)) {
            for (const std::string& p : problems) engine::Log::Error("settings", p);
            settings = {};
        }
    }
    world_.SetFixedDeltaTime(settings.fixedDeltaTime);
    if (settings.maxPhysicsStepsPerFrame > 0) world_.SetMaximumPhysicsStepsPerFrame(settings.maxPhysicsStepsPerFrame);
    assets_ = MakeDatabase();
    engine::Resources::SetProvider([this](std::string_view path, const engine::TypeDescription& type) {
        return assets_->LoadResource(path, type);
    });
    store_ = options_.storeInMemory ? engine::PersistentStore::OpenInMemory()
                                    : engine::PersistentStore::Open(engine::StoreFileIn(options_.dataDir));
    Mirefold::PlayerPrefPersistent::UseStore(store_.get());
    Mirefold::Analytics::AnalyticsOutbox::SetFolder(options_.dataDir / "analytics");
    // A runtime is a launch of the game: the process-wide client stand-ins start as they
    // do in a new process, so a run plays the same whatever ran before it in this one.
    Mirefold::Analytics::FacebookClient::Reset();
    Mirefold::Analytics::GameAnalyticsClient::Reset();
    Mirefold::FileRemoteSettings::SetDataFolder(options_.dataDir);
    Mirefold::ListExt::Seed(options_.seed);

    engine::ApplicationSettings app;
    app.backend = options_.backend;
    app.width = options_.width;
    app.height = options_.height;
    app.headlessDelta = settings.headlessFrameDelta;
    application_ = std::make_unique<engine::Application>(world_, app);
}

// The application goes first because it was built on world_, which is destroyed after this body.
// The store and provider hooks are cleared while their targets still exist.
Runtime::~Runtime() {
    application_.reset();
    Mirefold::PlayerPrefPersistent::UseStore(nullptr);
    engine::Resources::SetProvider({});
    Mirefold::InternalLoggerSetting::ResetInstance();
}

engine::PhysicsSettings PhysicsSettingsFor(const engine::ProjectSettings& project) {
    engine::PhysicsSettings physics =
        engine::PhysicsSettings::ForLayers(project.gravity, project.layerNames, project.collisionMasks);
    physics.killHeight = project.killHeight;
    physics.timeBeforeSleep = project.timeBeforeSleep;
    return physics;
}

bool Runtime::Initialize() {
    world_.AddModule<engine::PhysicsWorld>(PhysicsSettingsFor(assets_->Settings()));
    world_.AddModule<engine::AnimationSystem>();
    engine::AudioSystemOptions audio;
    audio.forceNullBackend = options_.backend == engine::ApplicationBackend::Headless;
    audio.assetsRoot = options_.assetsRoot;
    world_.AddModule<engine::AudioSystem>(world_, audio);
    if (!application_->Initialize()) return false;
    // After the application: the interface then sees this frame's pointer.
    world_.AddModule<engine::UiSystem>(world_);
    return true;
}

// Runs in the constructor and again for each reload, calling options_.files anew when it is set.
// Both pass the settings the constructor read.
std::unique_ptr<engine::AssetDatabase> Runtime::MakeDatabase() const {
    return options_.files ? std::make_unique<engine::AssetDatabase>(options_.files(), types_, settings_)
                          : std::make_unique<engine::AssetDatabase>(options_.assetsRoot, types_, settings_);
}

bool Runtime::LoadScene(const std::string& name, std::vector<std::string>* problems) {
    return engine::LoadScene(world_, *assets_, "scenes/" + name, problems) != nullptr;
}

bool Runtime::ReloadScene(const std::string& name, std::vector<std::string>& problems) {
    std::unique_ptr<engine::AssetDatabase> fresh = MakeDatabase();
    // Checked in full before anything is swapped, so a bad file leaves the running game be.
    if (!engine::CheckScene(*fresh, "scenes/" + name, &problems)) return false;
    // The old database waits at the back of retired_, where the fallback below finds it.
    retired_.push_back(std::move(assets_));
    assets_ = std::move(fresh);
    Mirefold::InternalLoggerSetting::ResetInstance();
    if (LoadScene(name, &problems)) return true;
    // The check passed, so only something outside the files can fail here; go back.
    assets_ = std::move(retired_.back());
    // Drops the slot that the move left null.
    retired_.pop_back();
    Mirefold::InternalLoggerSetting::ResetInstance();
    return false;
}

}  // namespace app
