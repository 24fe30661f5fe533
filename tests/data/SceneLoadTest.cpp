// Loading scene files into a world: the main scene is replaced only once the whole file
// and everything it brings in has been checked.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes scene, template and asset files, loads them with LoadScene, and looks at the world before
// and after the frame ends. A good scene becomes the main scene at once, while the old one lives
// on until StepFrames. HookProbe records the order of its hooks, which shows both when references
// are filled in and that a refused scene made no objects. The last test covers paths that a scene
// cannot resolve.
class SceneLoadTest : public DataFixture {
protected:
    void SetUp() override {
        Put("templates/Probe.template.json", R"({"kind": "template", "root": {"name": "Probe",
          "components": [{"type": "HookProbe", "sibling": {"object": "Child"}}], )"
                                             R"("children": [{"name": "Child"}]}})");
        Put("levels/Music.asset.json", R"({"kind": "asset", "type": "SoundClip"})");
        Put("scenes/Level1.scene.json", R"({"kind": "scene", "objects": [
          {"name": "Ground", "components": [{"type": "HookProbe", "partner": {"object": "Enemy"},
                                              "sibling": {"object": "Enemy/Child"}}]},
          {"instance": "templates/Probe", "name": "Enemy", "position": [0, 0, 4]},
          {"name": "Speaker", "components": [{"type": "Health", )"
                                        R"("clip": {"asset": "levels/Music"}}]}]})");
    }
};

TEST_F(SceneLoadTest, ANewMainSceneReplacesTheOldOneAtTheEndOfTheFrame) {
    SceneObject& old = Create("Old");
    // The id is kept because the object itself will be destroyed, and the id can still be asked
    // about afterwards.
    const ObjectId oldId = old.Id();
    SceneObject& keeper = Create("Keeper");
    // Marked before the load, so Keeper must still be found once the old main scene has gone.
    GetWorld().MarkSurvivesSceneLoads(keeper);

    std::vector<std::string> problems;
    Scene* scene = LoadScene(GetWorld(), Db(), "scenes/Level1", &problems);
    ASSERT_TRUE(scene) << ::testing::PrintToString(problems);
    EXPECT_EQ(scene, &GetWorld().MainScene());
    EXPECT_EQ(scene->Name(), "Level1");
    ASSERT_EQ(scene->RootCount(), 3);
    EXPECT_EQ(scene->Root(1).GetTransform().Position(), (Vector3{0, 0, 4}));

    // Ground is listed before Enemy, so these references point forward in the file. "Enemy/Child"
    // goes on into a child that comes from the template.
    auto* ground = scene->Root(0).GetComponent<HookProbe>();
    EXPECT_EQ(ground->partner.Get(), scene->Root(1).GetComponent<HookProbe>())
        << "a path starts at a root's name";
    EXPECT_EQ(ground->sibling.Get(), scene->Find("Enemy/Child"));
    EXPECT_TRUE(ground->partnerSetAtCreate);
    // Both "edited" events come before the first "create", so by then the fields of both probes
    // have been filled in. After that Ground is created and enabled before Enemy's turn comes.
    EXPECT_THAT(HookProbe::Events(),
                ElementsAre("edited Ground", "edited Enemy", "create Ground", "enabled Ground",
                            "create Enemy", "enabled Enemy"));
    // The scene already brought this asset in. Loading it again must give the same instance, and
    // the single enabled call shows that it was not set up twice.
    auto* music = Db().Load<SoundClip>("levels/Music");
    EXPECT_EQ(scene->Root(2).GetComponent<Health>()->clip.Get(), music);
    EXPECT_EQ(music->enabledCalls, 1);

    EXPECT_TRUE(Object::IsAlive(oldId)) << "the old scene goes at the end of the frame";
    StepFrames(1);
    EXPECT_FALSE(Object::IsAlive(oldId));
    EXPECT_EQ(GetWorld().FindObject("Keeper"), &keeper);
    Scene* again = LoadScene(GetWorld(), Db(), "scenes/Level1.scene.json");
    EXPECT_EQ(again, &GetWorld().MainScene()) << "the extension may be given";
}

TEST_F(SceneLoadTest, ABadSceneLeavesTheWorldUntouched) {
    // Two good entries stand before the broken one, so a loader that made objects while reading
    // would leave Fine and Enemy behind. The 1.5 must be refused, not cut down to 1.
    Put("scenes/Bad.scene.json", R"({"kind": "scene", "objects": [
      {"name": "Fine", "components": [{"type": "HookProbe"}]},
      {"instance": "templates/Probe", "name": "Enemy"},
      {"name": "Broken", "components": [{"type": "Health", "hitPoints": 1.5, )"
                                 R"("clip": {"asset": "levels/Music"}}]}]})");
    SceneObject& old = Create("Old");
    Scene& before = GetWorld().MainScene();
    std::vector<std::string> problems;
    EXPECT_EQ(LoadScene(GetWorld(), Db(), "scenes/Bad", &problems), nullptr);
    EXPECT_THAT(
        problems,
        ElementsAre("scenes/Bad.scene.json:4 - Broken: Health.hitPoints: expected an integer, "
                    "found 1.5"));
    EXPECT_EQ(&GetWorld().MainScene(), &before);
    EXPECT_EQ(before.RootCount(), 1);
    EXPECT_EQ(&before.Root(0), &old);
    EXPECT_THAT(HookProbe::Events(), ::testing::IsEmpty()) << "no object of it was made";
    // Find gives null although the file exists, so unlike Load it does not read from disk. That
    // makes it fit to show what the database kept.
    EXPECT_EQ(Db().Find("levels/Music"), nullptr) << "nor an asset it brought in kept";
    EXPECT_TRUE(Db().Find("templates/Probe") == nullptr);

    // CheckScene takes no world and must come to the same verdict as LoadScene: Bad is refused and
    // Level1 passes.
    EXPECT_FALSE(CheckScene(Db(), "scenes/Bad", &problems));
    EXPECT_TRUE(CheckScene(Db(), "scenes/Level1"));
}

TEST_F(SceneLoadTest, PathsInAScene) {
    // Three paths that fail for different reasons: an empty one, which in a template means the
    // root but in a scene has no single root to mean; "B", which two roots share; and "A/", which
    // ends in a slash.
    Put("scenes/Paths.scene.json", R"({"kind": "scene", "objects": [
      {"name": "A", "components": [{"type": "Everything", "objects": [{"object": ""}]}]},
      {"name": "B"}, {"name": "B"},
      {"name": "C", "components": [{"type": "Everything", "objects": [{"object": "B"}, )"
                                   R"({"object": "A/"}]}]}]})");
    std::vector<std::string> problems;
    EXPECT_EQ(LoadScene(GetWorld(), Db(), "scenes/Paths", &problems), nullptr);
    // All three come from one load, so a bad path does not stop the others from being checked.
    EXPECT_THAT(
        problems,
        ElementsAre(
            HasSubstr(":2 - A: Everything.objects[0]: an empty path names no object in a scene"),
            HasSubstr(":4 - C: Everything.objects[0]: the path \"B\" is ambiguous"),
            HasSubstr(":4 - C: Everything.objects[1]: malformed object path \"A/\"")));
    EXPECT_EQ(LoadScene(GetWorld(), Db(), "scenes/Nowhere", &problems), nullptr);
    EXPECT_THAT(problems.back(), "scenes/Nowhere.scene.json - no such file");
}

}  // namespace
}  // namespace engine::testing
