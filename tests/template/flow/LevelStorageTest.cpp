#include "FlowFixture.hpp"
#include "engine/data/AssetFiles.hpp"
#include "engine/data/Data.hpp"
#include "template/flow/FlowTypes.hpp"
#include "template/flow/LevelController.hpp"
#include "template/flow/PrefabBasedLevelAsset.hpp"

namespace Mirefold::testing {
namespace {

using Behaviour = LevelStorage::EndOfLevelBehaviour;

class LevelStorageTest : public FlowFixture {};

TEST_F(LevelStorageTest, LookupClampsOrWrapsPastTheEnd) {
    MakeStorage(3);
    struct Case {
        int index;
        Behaviour behaviour;
        int expected;  // -1: no level
    };
    const Case cases[] = {
        {0, Behaviour::Stay, 0},           {0, Behaviour::LoopBack, 0},
        {2, Behaviour::Stay, 2},           {3, Behaviour::Stay, 2},
        {3, Behaviour::LoopBack, 0},       {7, Behaviour::LoopBack, 1},
        {-4, Behaviour::Stay, 0},          {-1, Behaviour::LoopBack, -1},
        {1, static_cast<Behaviour>(9), 1}, {5, static_cast<Behaviour>(9), -1},
    };
    for (const Case& c : cases) {
        LevelAsset* got = storage.GetLevel(c.index, c.behaviour);
        LevelAsset* want = c.expected < 0 ? nullptr : assets[static_cast<size_t>(c.expected)].get();
        EXPECT_EQ(got, want) << "index " << c.index << " behaviour "
                             << static_cast<int>(c.behaviour);
    }
}

TEST_F(LevelStorageTest, AnEmptyListYieldsNoLevelForEveryBehaviour) {
    EXPECT_EQ(storage.GetLevel(0, Behaviour::Stay), nullptr);
    // LoopBack needs the empty case handled before it wraps, since a remainder by a count of zero
    // is undefined.
    EXPECT_EQ(storage.GetLevel(0, Behaviour::LoopBack), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no level at index"));
}

TEST_F(LevelStorageTest, IndexOfAnAssetIsItsFirstPositionOrMinusOne) {
    MakeStorage(2);
    // The first asset now sits at positions 0 and 2, and the search has to report 0.
    storage.levelAssets.emplace_back(assets[0].get());
    TestLevelAsset stranger;
    EXPECT_EQ(storage.GetLevelIndex(assets[0].get()), 0);
    EXPECT_EQ(storage.GetLevelIndex(assets[1].get()), 1);
    EXPECT_EQ(storage.GetLevelIndex(&stranger), -1);
    EXPECT_EQ(storage.GetLevelIndex(nullptr), -1);
}

// A level list names its levels' templates without reading them: a game starts as fast
// with many levels as with one, and a broken level shows when it is played.
TEST_F(LevelStorageTest, APrefabLevelReadsItsTemplateWhenFirstLoadedAndABrokenOneGivesNoLevel) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    RegisterFlowTypes(types);
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("levels/List.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"levelAssets": [{"asset": "levels/One"}, {"asset": "levels/Two"}]}})");
    for (const char* name : {"One", "Two"})
        files->Set(
            std::string("levels/") + name + ".asset.json",
            std::string(
                R"({"kind": "asset", "type": "PrefabBasedLevelAsset", "fields": {"levelPrefab": {"asset": "templates/)") +
                name + R"("}}})");
    files->Set(
        "templates/One.template.json",
        R"({"kind": "template", "root": {"name": "One", "components": [{"type": "LevelController"}]}})");
    files->Set("templates/Two.template.json", R"({"kind": "template", "root": {"name": "Two",
      "components": [{"type": "LevelController", "noSuchField": 1}]}})");
    engine::AssetDatabase database(std::move(files), types);

    auto* list = database.Load<LevelStorage>("levels/List");
    ASSERT_TRUE(list);
    EXPECT_EQ(database.Find("templates/One"), nullptr);
    LevelController* one = list->GetLevel(0, Behaviour::Stay)->LoadLevelImmediately(GetWorld());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Owner().Name(), "One");
    EXPECT_NE(database.Find("templates/One"), nullptr);

    EXPECT_EQ(list->GetLevel(1, Behaviour::Stay)->LoadLevelImmediately(GetWorld()), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "templates/Two.template.json:2 - "));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "noSuchField"));
}

TEST_F(LevelStorageTest, APlainLevelControllerIsAVictoryAndRaisesItsEvents) {
    auto& level = Create().AddComponent<LevelController>();
    std::vector<std::string> raised;
    level.LevelStarted.Add(engine::HandlerKey{&raised, 1}, [&](LevelController& l) {
        EXPECT_EQ(&l, &level);
        raised.push_back("started");
    });
    level.LevelEnded.Add(engine::HandlerKey{&raised, 2},
                         [&](LevelController&) { raised.push_back("ended"); });
    level.LevelPaused.Add(engine::HandlerKey{&raised, 3},
                          [&](LevelController&) { raised.push_back("paused"); });
    level.LevelResumed.Add(engine::HandlerKey{&raised, 4},
                           [&](LevelController&) { raised.push_back("resumed"); });
    level.StartLevel();
    level.PauseLevel();
    level.ResumeLevel();
    level.EndLevel();
    EXPECT_EQ(raised, (std::vector<std::string>{"started", "paused", "resumed", "ended"}));
    EXPECT_TRUE(level.IsVictory());
}

}  // namespace
}  // namespace Mirefold::testing
