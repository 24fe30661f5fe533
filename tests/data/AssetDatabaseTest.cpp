// The asset database: loading on demand and once, references between assets (cycles
// too), OnEnabled after everything is in place, all-or-nothing loads, resources, and
// importers for other kinds of file.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using AssetDatabaseTest = DataFixture;

// A and B refer to each other and both refer to Theme, so loading A has to bring in all three and
// still finish although the references form a loop.
TEST_F(AssetDatabaseTest, AssetsLoadOnceAndReferToEachOtherInCycles) {
    Put("levels/A.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"levels": ["a1", "a2"], "next": {"asset": "levels/B"}, )"
                               R"("music": {"asset": "sounds/Theme"}}})");
    Put("levels/B.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"next": {"asset": "levels/A"}, "music": {"asset": "sounds/Theme"}}})");
    Put("sounds/Theme.asset.json",
        R"({"kind": "asset", "type": "SoundClip", "fields": {"volume": 0.3}})");

    // Find only reports what is already loaded and never starts a load, so it can be used below to
    // see what Load brought in.
    EXPECT_EQ(Db().Find("levels/A"), nullptr);
    auto* a = Db().Load<LevelStorage>("levels/A");
    ASSERT_TRUE(a);
    auto* b = Db().Find("levels/B");
    ASSERT_TRUE(b) << "loaded with the asset that refers to it";
    // The pointers are compared, not the contents: the loop closes on the same two objects, and
    // both levels share one sound clip.
    EXPECT_EQ(a->next.Get(), b);
    EXPECT_EQ(static_cast<LevelStorage*>(b)->next.Get(), a);
    EXPECT_EQ(a->music.Get(), static_cast<LevelStorage*>(b)->music.Get());
    // The path is the file's place below the assets folder without ".asset.json"; the name is its
    // last part.
    EXPECT_EQ(a->Path(), "levels/A");
    EXPECT_EQ(a->Name(), "A");
    EXPECT_THAT(a->levels, ElementsAre("a1", "a2"));
    EXPECT_EQ(Db().LoadedCount(), 3u);

    // Loading again, with or without a type, returns the object already held, and OnEnabled does
    // not run a second time.
    EXPECT_EQ(Db().Load<LevelStorage>("levels/A"), a);
    EXPECT_EQ(Db().Load("levels/B"), b);
    EXPECT_EQ(a->enabledCalls, 1) << "OnEnabled runs once";
    EXPECT_EQ(a->music->enabledCalls, 1);
    EXPECT_THAT(LevelStorage::EnableOrder(), ElementsAre("B", "A"))
        << "the referred-to first (cycle: either)";
}

TEST_F(AssetDatabaseTest, OnEnabledSeesEveryReferredAssetEnabled) {
    Put("levels/Top.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"next": {"asset": "levels/Middle"}}})");
    Put("levels/Middle.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"next": {"asset": "levels/Bottom"}}})");
    Put("levels/Bottom.asset.json", R"({"kind": "asset", "type": "LevelStorage"})");
    ASSERT_TRUE(Db().Load("levels/Top"));
    // Each asset is enabled after the one it refers to, so the order runs from the end of the
    // chain back to the asset that was asked for.
    EXPECT_THAT(LevelStorage::EnableOrder(), ElementsAre("Bottom", "Middle", "Top"));
}

TEST_F(AssetDatabaseTest, TemplatesMayReferToThemselvesAndEachOtherAsAssets) {
    // Referring to a template is not containing it: Spawner fields may point anywhere.
    Put("templates/Robot.template.json", R"({"kind": "template", "root": {"name": "Robot",
      "components": [{"type": "Spawner", "spawns": {"asset": "templates/Robot"}}],
      "children": [{"instance": "templates/Gun"}]}})");
    Put("templates/Gun.template.json", R"({"kind": "template", "root": {"name": "Gun",
      "components": [{"type": "Spawner", "spawns": {"asset": "templates/Robot"}}]}})");
    const ObjectTemplate& robot = Template("templates/Robot");
    // Robot contains a Gun through "instance", and the Gun's spawner points back to Robot through
    // "asset". Only the first kind is built along with the object; following the second would
    // never end.
    SceneObject& made = Instantiate(GetWorld(), robot);
    EXPECT_EQ(Get<Spawner>(made, "").spawns.Get(), &robot);
    EXPECT_EQ(Get<Spawner>(made, "Gun").spawns.Get(), &robot);
    // Spawns through the reference held by the Gun, showing that it leads to a complete template:
    // the new Robot has its one Gun child.
    SceneObject& more = Instantiate(GetWorld(), *Get<Spawner>(made, "Gun").spawns);
    EXPECT_EQ(more.ChildCount(), 1);
}

TEST_F(AssetDatabaseTest, ALoadIsAllOrNothing) {
    // B is broken, since it holds a number where a string belongs, while Robot is sound. Robot
    // must still be dropped with the rest when the load of A fails.
    Put("levels/A.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"next": {"asset": "levels/B"}, "robot": {"asset": "templates/Robot"}}})");
    Put("levels/B.asset.json",
        R"({"kind": "asset", "type": "LevelStorage", "fields": {"levels": [3]}})");
    Put("templates/Robot.template.json", R"({"kind": "template", "root": {"name": "Robot"}})");
    std::vector<std::string> problems;
    EXPECT_EQ(Db().Load("levels/A", &problems), nullptr);
    // One entry only, placed in the file that is at fault and naming the field down to the list
    // index; A adds no entry of its own for the failed reference.
    EXPECT_THAT(
        problems,
        ElementsAre("levels/B.asset.json:1 - LevelStorage.levels[0]: expected a string, found 3"));
    EXPECT_EQ(Db().LoadedCount(), 0u) << "neither A nor the assets it brought in are kept";
    EXPECT_THAT(LevelStorage::EnableOrder(), IsEmpty());

    Put("levels/B.asset.json",
        R"({"kind": "asset", "type": "LevelStorage", "fields": {"levels": ["3"]}})");
    // Load adds to the list it is given and does not clear it, so the old entry has to go before
    // the next check.
    problems.clear();
    EXPECT_TRUE(Db().Load("levels/A", &problems)) << "a fixed file loads on the next try";
    EXPECT_THAT(problems, IsEmpty());
    // A, B and Robot, all brought in by the one call.
    EXPECT_EQ(Db().LoadedCount(), 3u);
}

TEST_F(AssetDatabaseTest, WrongTypesAreRefusedWithoutLosingWhatIsLoaded) {
    Put("sounds/Hit.asset.json", R"({"kind": "asset", "type": "SoundClip"})");
    Put("levels/A.asset.json", R"({"kind": "asset", "type": "LevelStorage", )"
                               R"("fields": {"next": {"asset": "sounds/Hit"}}})");
    ASSERT_TRUE(Db().Load<SoundClip>("sounds/Hit"));
    std::vector<std::string> problems;
    // The clip is already loaded, and the request comes from code, so the message starts with the
    // asset path and has no file or line.
    EXPECT_EQ(Db().Load<LevelStorage>("sounds/Hit", &problems), nullptr);
    EXPECT_THAT(
        problems,
        ElementsAre("sounds/Hit - the asset \"sounds/Hit\" is a SoundClip, not a LevelStorage"));
    // Here the wrong type comes from a reference inside a file, so the message names that file,
    // its line and the field. The entry from the previous call is still in the list, hence back().
    EXPECT_EQ(Db().Load("levels/A", &problems), nullptr);
    EXPECT_THAT(
        problems.back(),
        HasSubstr("levels/A.asset.json:1 - LevelStorage.next: the asset \"sounds/Hit\" is a "
                  "SoundClip, not a LevelStorage"));
    EXPECT_TRUE(Db().Find("sounds/Hit")) << "an asset kept by an earlier load stays";
}

TEST_F(AssetDatabaseTest, ResourcesComeFromTheResourcesFolder) {
    Put("resources/Mirefold/InternalLoggerSetting.asset.json",
        R"({"kind": "asset", "type": "LoggerSetting", "fields": {"verbose": true}})");
    // Resource names are relative to the resources folder; the asset's own path keeps the
    // "resources/" prefix, as checked below.
    auto* setting = Db().LoadResource<LoggerSetting>("Mirefold/InternalLoggerSetting");
    ASSERT_TRUE(setting);
    EXPECT_TRUE(setting->verbose);
    EXPECT_EQ(setting->Path(), "resources/Mirefold/InternalLoggerSetting");

    // A missing resource yields null and a warning, so callers can treat it as optional. One that
    // exists with another type, as in the next load, is logged as an error.
    EXPECT_EQ(Db().LoadResource<LoggerSetting>("Mirefold/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no resource \"Mirefold/Missing\""));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Missing")) << "a missing resource is not an error";
    EXPECT_EQ(Db().LoadResource<SoundClip>("Mirefold/InternalLoggerSetting"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is a LoggerSetting, not a SoundClip"));
}

TEST_F(AssetDatabaseTest, ImportersMakeAssetsFromOtherFiles) {
    Put("sounds/Hit.wav", "RIFF....");
    Put("sounds/Broken.wav", "");
    Put("levels/A.asset.json", R"({"kind": "asset", "type": "LevelStorage", )"
                               R"("fields": {"music": {"asset": "sounds/Hit"}}})");
    int imports = 0;
    // Importers are picked by file extension, while references leave the extension out:
    // "sounds/Hit" finds Hit.wav. One reports failure by setting error and returning null; the
    // text then becomes the problem entry, after the file name and without a line number.
    Db().AddImporter(
        ".wav", [&imports](std::string_view bytes, std::string& error) -> std::unique_ptr<Asset> {
            ++imports;
            if (bytes.empty()) {
                error = "not a RIFF file";
                return nullptr;
            }
            // The importer fills in only the content. Path and the OnEnabled call are added by the
            // database, as the checks on path and enabledCalls show.
            auto clip = std::make_unique<SoundClip>();
            clip->importedBytes = std::string(bytes);
            return clip;
        });
    auto* a = Db().Load<LevelStorage>("levels/A");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->music);
    EXPECT_EQ(a->music->importedBytes, "RIFF....");
    EXPECT_EQ(a->music->Path(), "sounds/Hit");
    EXPECT_EQ(a->music->enabledCalls, 1);
    std::vector<std::string> problems;
    EXPECT_EQ(Db().Load("sounds/Broken", &problems), nullptr);
    EXPECT_THAT(problems, ElementsAre("sounds/Broken.wav - not a RIFF file"));
    // One call for Hit and one for Broken: a failed import counts as well.
    EXPECT_EQ(imports, 2);
}

TEST_F(AssetDatabaseTest, PathsCannotLeaveTheAssetsFolder) {
    std::vector<std::string> problems;
    // The forms tried include a step to the parent folder, an absolute path, a doubled slash, a
    // single-dot part, a drive letter and a backslash. Each must be refused with exactly one
    // problem.
    for (std::string_view path :
         {"../secret", "/etc/passwd", "a//b", "a/./b", "C:/x", "a\\b", ""}) {
        EXPECT_EQ(Db().Load(path, &problems), nullptr) << path;
    }
    // Entries pile up over the seven loads. The size is asserted first because the loop below
    // would pass without checking anything on an empty list.
    ASSERT_EQ(problems.size(), 7u);
    for (const std::string& p : problems) EXPECT_THAT(p, HasSubstr("invalid asset path"));
}

TEST_F(AssetDatabaseTest, ABrokenFileIsReportedOncePerLoad) {
    // Bad is reached twice during one load, from A directly and again through B, yet must be
    // reported once.
    Put("sounds/Bad.asset.json", "{");
    Put("levels/A.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"music": {"asset": "sounds/Bad"}, "next": {"asset": "levels/B"}}})");
    Put("levels/B.asset.json", R"({"kind": "asset", "type": "LevelStorage", )"
                               R"("fields": {"music": {"asset": "sounds/Bad"}}})");
    std::vector<std::string> problems;
    EXPECT_EQ(Db().Load("levels/A", &problems), nullptr);
    // ElementsAre with a single matcher also requires that the list has exactly one entry, so a
    // repeated report would fail here.
    EXPECT_THAT(
        problems,
        ElementsAre(HasSubstr(
            "sounds/Bad.asset.json:1 - expected a key in quotes, found the end of the file")));
}

}  // namespace
}  // namespace engine::testing
