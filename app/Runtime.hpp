#pragma once
/// Everything one run of the executable owns, set up in the order the engine needs:
/// types, assets, the persistent store and the analytics outboxes in the data folder,
/// the world with its modules, and the application back end. The runtime owns all of it;
/// the world and the application live as long as the runtime.

#include "engine/core/TypeRegistry.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/physics/PhysicsSettings.hpp"
#include "engine/platform/Application.hpp"
#include "engine/storage/PersistentStore.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Every described type of the engine, the template and the shipped sample.
void RegisterAllTypes(engine::TypeRegistry& registry);

/// The physics world a project's settings ask for: gravity, layers and their collisions,
/// the kill height and the time before sleep.
engine::PhysicsSettings PhysicsSettingsFor(const engine::ProjectSettings& project);

/// The assets folder: `given` (--assets, as typed), else $WHIRLRUN_ASSETS, else ./assets,
/// else the one beside the source tree the executable was built from.
std::filesystem::path FindAssetsRoot(const std::optional<std::string>& given = {});

struct RuntimeOptions {
    std::filesystem::path assetsRoot;
    /// Where the asset database reads; called once. Unset: the files under assetsRoot.
    /// Tools that add files of their own (the scene fuzzer) put an overlay here.
    std::function<std::unique_ptr<engine::AssetFiles>()> files;
    std::filesystem::path dataDir;
    /// The store lives in memory and goes with the runtime: a run that must leave the data
    /// folder's stored progress exactly as it was (`--level`). Outboxes still use dataDir.
    bool storeInMemory = false;
    uint64_t seed = 1;
    engine::ApplicationBackend backend = engine::ApplicationBackend::Headless;
    /// The window's or the headless screen's size in pixels.
    int width = 540, height = 960;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Starts the back end and the modules. False (reason in the log) when it cannot.
    bool Initialize();
    /// Loads a scene under assets/scenes/ ("Main"). False when it cannot be loaded, with the
    /// problems in `problems` ("file:line - what"), or in the log when it is null.
    bool LoadScene(const std::string& name, std::vector<std::string>* problems = nullptr);
    /// Reads every data file afresh (a new asset database) and loads the scene again from
    /// them; the store, the modules and the application stay. When the new files do not
    /// load, nothing changes and `problems` says why. The replaced scene goes at the end
    /// of the frame.
    bool ReloadScene(const std::string& name, std::vector<std::string>& problems);

    engine::World& GetWorld() { return world_; }
    engine::Application& GetApplication() { return *application_; }
    engine::AssetDatabase& Assets() { return *assets_; }
    engine::PersistentStore& Store() { return *store_; }
    const RuntimeOptions& Options() const { return options_; }
    const engine::TypeRegistry& Types() const { return types_; }

private:
    std::unique_ptr<engine::AssetDatabase> MakeDatabase() const;

    RuntimeOptions options_;
    engine::TypeRegistry types_;
    engine::ProjectSettings settings_;
    std::unique_ptr<engine::AssetDatabase> assets_;
    // Databases replaced by a reload: objects that outlive a scene (and the scene being
    // replaced, until the end of its frame) may still point into them, so they stay until
    // the runtime goes. Only hot reloading makes them.
    std::vector<std::unique_ptr<engine::AssetDatabase>> retired_;
    std::unique_ptr<engine::PersistentStore> store_;
    engine::World world_;
    std::unique_ptr<engine::Application> application_;
};

}  // namespace app
