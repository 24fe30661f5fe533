/*
 * Supplies the pieces the game-loop tests share. FlowFixture installs its own store for as long as
 * it lives and fills a LevelStorage with assets it owns. The asynchronous load and unload go
 * through the immediate ones, so the counters cover both routes.
 */
#pragma once
// Levels made in code for the game-loop tests: a level asset that instantiates a tiny
// level whose controller the test ends by hand, and a world fixture with a fresh
// in-memory store for the persisted progress.

#include "support/WorldFixture.hpp"
#include "template/flow/LevelStorage.hpp"
#include "template/flow/PlayerPrefPersistent.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Mirefold::testing {

class ScriptedLevel : public LevelController {
    WHIRL_TYPE(ScriptedLevel, LevelController)

public:
    static void Describe(engine::TypeBuilder<ScriptedLevel>&) {}
    bool victory = true;
    // Each override records its name before calling the base, so a test can check the number and
    // order of calls while the normal behaviour still takes place.
    std::vector<std::string> calls;
    bool IsVictory() override { return victory; }
    void PauseLevel() override {
        calls.push_back("Pause");
        LevelController::PauseLevel();
    }
    void ResumeLevel() override {
        calls.push_back("Resume");
        LevelController::ResumeLevel();
    }
};

class TestLevelAsset : public LevelAsset {
    WHIRL_TYPE(TestLevelAsset, LevelAsset)

public:
    static void Describe(engine::TypeBuilder<TestLevelAsset>&) {}
    std::string levelName = "Level";
    int loads = 0;
    int unloads = 0;
    /// Polls of Finished() that answer false before a load reports done.
    int pollsBeforeFinished = 0;

    bool CanBeLoadedImmediately() override { return true; }
    bool CanBeUnloadedImmediately() override { return true; }
    LevelController* LoadLevelImmediately(engine::World& world) override {
        ++loads;
        return &world.CreateObject(levelName).AddComponent<ScriptedLevel>();
    }
    std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(engine::World& world) override {
        struct Load : IAsyncLevelLoad {
            engine::Ref<LevelController> level;
            int pollsLeft = 0;
            // Each call uses up one poll: with pollsBeforeFinished at 2 the answers are false,
            // false, true. Asking twice in one frame therefore shortens the load.
            bool Finished() override { return pollsLeft-- <= 0; }
            float GetProgress() override { return 1; }
            LevelController* GetLevelController() override { return level.Get(); }
        };
        auto load = std::make_unique<Load>();
        // The level object is in the scene as soon as the load is requested, even while Finished()
        // still answers false. A load given up midway thus leaves an object that has to be
        // unloaded.
        load->level = LoadLevelImmediately(world);
        load->pollsLeft = pollsBeforeFinished;
        return load;
    }
    void UnLoadLevelImmediately(LevelController& level) override {
        ++unloads;
        level.GetWorld().Destroy(level.Owner());
    }
    std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(LevelController& level) override {
        struct Unload : IAsyncLevelUnload {
            bool Finished() override { return true; }
            float GetProgress() override { return 1; }
        };
        UnLoadLevelImmediately(level);
        return std::make_unique<Unload>();
    }
};

class FlowFixture : public engine::testing::WorldFixture {
protected:
    // Members are initialised before this body runs, so the store exists although it is declared
    // further down. The destructor unhooks it before the members go, which keeps the static
    // handles from pointing at a freed store.
    FlowFixture() { PlayerPrefPersistent::UseStore(store.get()); }
    ~FlowFixture() override { PlayerPrefPersistent::UseStore(nullptr); }

    /// A storage of `n` levels named Level0, Level1, ...
    LevelStorage& MakeStorage(int n) {
        for (int i = 0; i < n; ++i) {
            auto asset = std::make_unique<TestLevelAsset>();
            asset->levelName = "Level" + std::to_string(i);
            // The raw pointer has to be taken before the move below empties the local one. The
            // asset itself does not move, so the entry stays valid while `assets` owns it.
            storage.levelAssets.emplace_back(asset.get());
            assets.push_back(std::move(asset));
        }
        return storage;
    }

    std::unique_ptr<engine::PersistentStore> store = engine::PersistentStore::OpenInMemory();
    std::vector<std::unique_ptr<TestLevelAsset>> assets;
    LevelStorage storage;
};

}  // namespace Mirefold::testing
