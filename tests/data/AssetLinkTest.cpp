// Links: assets named by path in data and loaded on first use, not with the file that
// names them. Loading the naming file checks that the path leads to one file of the
// right kind; what is in that file shows on the first use.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class AssetLinkTest : public DataFixture {
protected:
    void PutStage() {
        Put("templates/Stage.template.json",
            R"({"kind": "template", "root": {"name": "Stage", "children": [{"name": "Floor"}]}})");
        Put("sounds/Theme.asset.json",
            R"({"kind": "asset", "type": "SoundClip", "fields": {"volume": 0.3}})");
        Put("sounds/Encore.asset.json",
            R"({"kind": "asset", "type": "SoundClip", "fields": {"volume": 0.8}})");
    }
    Playlist* LoadPlaylist(const std::string& fields,
                           std::vector<std::string>* problems = nullptr) {
        Put("lists/Tour.asset.json", R"({"kind": "asset", "type": "Playlist",
      "fields": )" + fields + "}");
        return Db().Load<Playlist>("lists/Tour", problems);
    }
};

TEST_F(AssetLinkTest, ALinkedAssetLoadsOnFirstUseOnceAndNotWithItsReferrer) {
    PutStage();
    Playlist* tour = LoadPlaylist(R"({"stage": {"asset": "templates/Stage"},
      "songs": [{"asset": "sounds/Theme"}, null, {"asset": "sounds/Encore"}]})");
    ASSERT_TRUE(tour);
    EXPECT_EQ(Db().LoadedCount(), 1u) << "only the playlist itself";
    EXPECT_EQ(Db().Find("templates/Stage"), nullptr);
    EXPECT_FALSE(tour->stage.IsLoaded());
    EXPECT_EQ(tour->stage.Path(), "templates/Stage");
    ASSERT_EQ(tour->songs.size(), 3u);
    EXPECT_FALSE(tour->songs[1].IsSet());
    EXPECT_EQ(tour->songs[1].Load(), nullptr);

    const ObjectTemplate* stage = tour->stage.Load();
    ASSERT_TRUE(stage);
    EXPECT_EQ(Db().Find("templates/Stage"), stage);
    EXPECT_EQ(tour->stage.Load(), stage);
    EXPECT_EQ(Db().LoadedCount(), 2u);
    EXPECT_EQ(Spawn("templates/Stage").GetTransform().Find("Floor")->Owner().Name(), "Floor");

    ASSERT_TRUE(tour->songs[2].Load());
    EXPECT_FLOAT_EQ(tour->songs[2].Load()->volume, 0.8f);
    EXPECT_EQ(Db().Find("sounds/Theme"), nullptr) << "the first song was never asked for";
}

// What the referrer's load can tell from file names alone is refused with it.
TEST_F(AssetLinkTest, ALinkThatLeadsNowhereOrToTheWrongKindOfFileRefusesItsReferrer) {
    PutStage();
    Put("scenes/Hall.scene.json", R"({"kind": "scene", "objects": []})");
    struct Case {
        const char* fields;
        const char* problem;
    };
    for (const Case& c : {
             Case{R"({"stage": {"asset": "templates/Missing"}})", "no asset \"templates/Missing\""},
             Case{R"({"stage": {"asset": "sounds/Theme"}})",
                  "sounds/Theme.asset.json is not a template"},
             Case{R"({"songs": [{"asset": "templates/Stage"}]})",
                  "templates/Stage.template.json is a template, not a SoundClip"},
             Case{R"({"stage": {"asset": "scenes/Hall"}})",
                  "is a scene; scenes are loaded, not referred to"},
             Case{R"({"stage": {"asset": "../outside"}})", "invalid asset path"},
             Case{R"({"stage": "templates/Stage"})", "expected {\"asset\": \"path\"} or null"},
         }) {
        SCOPED_TRACE(c.fields);
        std::vector<std::string> problems;
        EXPECT_EQ(LoadPlaylist(c.fields, &problems), nullptr);
        ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
        EXPECT_THAT(problems[0], HasSubstr("lists/Tour.asset.json:2 - "));
        EXPECT_THAT(problems[0], HasSubstr(c.problem));
        EXPECT_EQ(Db().Find("lists/Tour"), nullptr);
    }
}

TEST_F(AssetLinkTest, ABrokenLinkedFileShowsOnFirstUseKeepsNothingAndCanBeFixed) {
    PutStage();
    Put("templates/Stage.template.json",
        R"({"kind": "template", "root": {"name": "Stage",
      "components": [{"type": "NoSuchThing"}]}})");
    Playlist* tour = LoadPlaylist(R"({"stage": {"asset": "templates/Stage"}})");
    ASSERT_TRUE(tour) << "the stage is not read with the playlist";

    std::vector<std::string> problems;
    EXPECT_EQ(tour->stage.Load(&problems), nullptr);
    ASSERT_FALSE(problems.empty());
    EXPECT_THAT(problems[0], HasSubstr("templates/Stage.template.json:2 - "));
    EXPECT_THAT(problems[0], HasSubstr("NoSuchThing"));
    EXPECT_EQ(Db().Find("templates/Stage"), nullptr);
    EXPECT_FALSE(tour->stage.IsLoaded());

    PutStage();
    problems.clear();
    EXPECT_TRUE(tour->stage.Load(&problems)) << "a failed load is tried again";
    EXPECT_THAT(problems, IsEmpty());
}

TEST_F(AssetLinkTest, InstancesKeepTheLinkAndSavingWritesItAsRead) {
    PutStage();
    Put("templates/Door.template.json", R"({"kind": "template", "root": {"name": "Door",
      "components": [{"type": "LaterSpawner", "spawns": {"asset": "templates/Stage"}}]}})");
    SceneObject& door = Spawn("templates/Door");
    EXPECT_EQ(Db().Find("templates/Stage"), nullptr);
    auto& spawner = Get<LaterSpawner>(door, "");
    EXPECT_EQ(spawner.spawns.Path(), "templates/Stage");
    ASSERT_TRUE(spawner.spawns.Load());
    EXPECT_TRUE(Get<LaterSpawner>(Spawn("templates/Door"), "").spawns.IsSet());

    const SavedText saved = SaveTemplate(door);
    ASSERT_TRUE(saved.Ok()) << ::testing::PrintToString(saved.problems);
    EXPECT_THAT(saved.text, HasSubstr(R"("spawns": {"asset": "templates/Stage"})"));
    spawner.spawns.Assign(nullptr, {});
    EXPECT_THAT(SaveTemplate(door).text, Not(HasSubstr("spawns")))
        << "an unset link is the default";
}

}  // namespace
}  // namespace engine::testing
