#pragma once
// Everything one run of the executable owns, set up in the order the engine needs:
// types, assets, the persistent store and the analytics outboxes in the data folder,
// the world with its modules, and the application back end.

#include "engine/core/TypeRegistry.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/platform/Application.hpp"
#include "engine/storage/PersistentStore.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace app {

/// Every described type of the engine, the template and the shipped sample.
void RegisterAllTypes(engine::TypeRegistry& registry);

/// The assets folder: $WHIRLRUN_ASSETS, else ./assets, else the one beside the source
/// tree the executable was built from.
std::filesystem::path FindAssetsRoot();

struct RuntimeOptions {
    std::filesystem::path assetsRoot;
    /// Where the asset database reads; called once. Unset: the files under assetsRoot.
    /// Tools that add files of their own (the scene fuzzer) put an overlay here.
    std::function<std::unique_ptr<engine::AssetFiles>()> files;
    std::filesystem::path dataDir;
    uint64_t seed = 1;
    engine::ApplicationBackend backend = engine::ApplicationBackend::Headless;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Starts the back end and the modules. False (reason in the log) when it cannot.
    bool Initialize();
    /// Loads a scene under assets/scenes/ ("Main"). False, with the problems logged.
    bool LoadScene(const std::string& name);

    engine::World& GetWorld() { return world_; }
    engine::Application& GetApplication() { return *application_; }
    engine::AssetDatabase& Assets() { return *assets_; }
    engine::PersistentStore& Store() { return *store_; }
    const RuntimeOptions& Options() const { return options_; }

private:
    RuntimeOptions options_;
    engine::TypeRegistry types_;
    std::unique_ptr<engine::AssetDatabase> assets_;
    std::unique_ptr<engine::PersistentStore> store_;
    engine::World world_;
    std::unique_ptr<engine::Application> application_;
};

}  // namespace app
