// Loading templates: every field kind as written by hand, references inside the file,
// creation hook timing, and where instances are placed.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Paths start below the root and leave out its name: "Body/Head" is the grandchild, and an empty
// path is the root itself. The text is two raw strings that the language joins; the seam falls
// inside the second tint, which reads [0, 1, 0, 0.5].
constexpr const char* kEverything = R"({
  "kind": "template",
  "root": {
    "name": "Robot", "tag": "Enemy", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
    "scale": [2, 2, 2],
    "components": [
      { "type": "Everything",
        "flag": true, "count": -2147483648, "ratio": 0.25, "label": "h\u00e9llo \"quoted\"",
        "mood": "Angry", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "turn": {"x": 0, "y": 0, "z": 0, "w": 1}, "tint": "#FF000080",
        "object": {"object": "Body"}, "transform": {"object": "Body/Head"},
        "health": {"object": "Body/Head", "component": "Health"},
        "clip": {"asset": "sounds/Hit"},
        "counts": [1, 2, 3], "ratios": [0.5, 1e-3], "labels": ["a", "b"],
        "moods": ["Calm", "Angry"], "points": [[0, 0, 1], [0, 1, 0]],
        "turns": [[90, 0, 0], {"x": 0, "y": 1, "z": 0, "w": 0}], "tints": [[1, 0, 0], [0, )"
                                    R"(1, 0, 0.5]],
        "objects": [{"object": ""}, null, {"object": "Body"}],
        "transforms": [{"object": "Body/Head"}], "healths": [{"object": "Body/Head"}],
        "clips": [{"asset": "sounds/Hit"}, null],
        "waypoint": {"point": [5, 0, 0], "lookAt": {"object": "Body"}},
        "route": [{"wait": 2, "watchers": [{"object": "Body/Head"}]}, {}],
        "grid": [[1, 2], [], [3]] }
    ],
    "children": [
      { "name": "Body", "active": false,
        "children": [ { "name": "Head", "components": [ { "type": "Health", "hitPoints": 7 } ] } ] }
    ]
  }
})";

class LoadTemplateTest : public DataFixture {
protected:
    // The tag is set before the first Db() call, which passes the settings to the database. The
    // clip's file is in place before the template that refers to it is loaded.
    void SetUp() override {
        settings.tags = {"Enemy"};
        Put("sounds/Hit.asset.json",
            R"({"kind": "asset", "type": "SoundClip", "fields": {"volume": 0.5}})");
        Put("templates/Robot.template.json", kEverything);
    }
};

TEST_F(LoadTemplateTest, EveryFieldKindReadsAsWritten) {
    SceneObject& robot = Spawn("templates/Robot");
    SceneObject& body = At(robot, "Body");
    SceneObject& head = At(robot, "Body/Head");
    auto& e = Get<Everything>(robot, "");
    // Loads the clip by the path the template uses. The comparison with the field below then shows
    // that both ways lead to one and the same asset object.
    auto* clip = Db().Load<SoundClip>("sounds/Hit");
    ASSERT_TRUE(clip);

    EXPECT_EQ(robot.Tag(), "Enemy");
    EXPECT_EQ(robot.Layer(), 3);
    // The extra parentheses are needed: the preprocessor does not group by braces, so the commas
    // inside them would split the macro's arguments.
    EXPECT_EQ(robot.GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(robot.GetTransform().LocalRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(robot.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(body.IsActiveSelf());
    EXPECT_EQ(Get<Health>(robot, "Body/Head").hitPoints, 7);

    EXPECT_TRUE(e.flag);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
    // minus sign would have a wider type.
    EXPECT_EQ(e.count, -2147483647 - 1);
    EXPECT_EQ(e.ratio, 0.25f);
    // The escaped character in the file becomes the two UTF-8 bytes C3 A9. The hex escape ends
    // there because the following l is not a hex digit.
    EXPECT_EQ(e.label, "h\xC3\xA9llo \"quoted\"");
    EXPECT_EQ(e.mood, Mood::Angry);
    EXPECT_EQ(e.v2, (Vector2{1, 2}));
    EXPECT_EQ(e.v4, (Vector4{1, 2, 3, 4}));
    // A rotation given as x, y, z and w must arrive unchanged, hence the exact comparison. A list
    // of three numbers is read as angles instead, as the rotation of the root shows.
    EXPECT_TRUE(Quaternion::ExactlyEqual(e.turn, Quaternion::Identity()));
    // The last two hex digits are the alpha: 80 is 128, so the result is 128/255, about 0.502 and
    // not 0.5.
    EXPECT_EQ(e.tint, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(e.object.Get(), &body);
    EXPECT_EQ(e.transform.Get(), &head.GetTransform());
    EXPECT_EQ(e.health.Get(), head.GetComponent<Health>());
    EXPECT_EQ(e.clip.Get(), clip);
    EXPECT_EQ(clip->volume, 0.5f);

    EXPECT_THAT(e.counts, ElementsAre(1, 2, 3));
    EXPECT_THAT(e.ratios, ElementsAre(0.5f, 0.001f));
    EXPECT_THAT(e.labels, ElementsAre("a", "b"));
    EXPECT_THAT(e.moods, ElementsAre(Mood::Calm, Mood::Angry));
    EXPECT_THAT(e.points, ElementsAre(Vector3{0, 0, 1}, (Vector3{0, 1, 0})));
    ASSERT_EQ(e.turns.size(), 2u);
    EXPECT_EQ(e.turns[0], Quaternion::Euler(90, 0, 0));
    EXPECT_TRUE(Quaternion::ExactlyEqual(e.turns[1], Quaternion{0, 1, 0, 0}));
    // A color with three numbers gets an alpha of 1, while a fourth number sets it.
    EXPECT_THAT(e.tints, ElementsAre(Color{1, 0, 0, 1}, Color{0, 1, 0, 0.5f}));
    ASSERT_EQ(e.objects.size(), 3u);
    EXPECT_EQ(e.objects[0].Get(), &robot);
    // A null in a list stays as an empty reference, so the elements after it keep their index.
    EXPECT_FALSE(e.objects[1]);
    EXPECT_EQ(e.objects[2].Get(), &body);
    ASSERT_EQ(e.transforms.size(), 1u);
    EXPECT_EQ(e.transforms[0].Get(), &head.GetTransform());
    ASSERT_EQ(e.healths.size(), 1u);
    EXPECT_EQ(e.healths[0].Get(), head.GetComponent<Health>())
        << "the component defaults to the field's type";
    ASSERT_EQ(e.clips.size(), 2u);
    EXPECT_EQ(e.clips[0].Get(), clip);

    EXPECT_EQ(e.waypoint.point, (Vector3{5, 0, 0}));
    EXPECT_EQ(e.waypoint.wait, 0.5f) << "fields a record does not mention keep their defaults";
    EXPECT_EQ(e.waypoint.lookAt.Get(), &body.GetTransform());
    ASSERT_EQ(e.route.size(), 2u);
    EXPECT_EQ(e.route[0].wait, 2.0f);
    ASSERT_EQ(e.route[0].watchers.size(), 1u);
    EXPECT_EQ(e.route[0].watchers[0].Get(), &head);
    // The second element is written as {}, so a whole record may be left at its defaults.
    EXPECT_EQ(e.route[1].wait, 0.5f);
    EXPECT_EQ(e.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
}

TEST_F(LoadTemplateTest, EachInstanceGetsItsOwnObjectsAndReferences) {
    SceneObject& a = Spawn("templates/Robot");
    SceneObject& b = Spawn("templates/Robot");
    EXPECT_EQ(Get<Everything>(a, "").health.Get(), &Get<Health>(a, "Body/Head"));
    EXPECT_EQ(Get<Everything>(b, "").health.Get(), &Get<Health>(b, "Body/Head"));
    // Changes one instance after both were made. If the two shared the component, the 7 expected
    // below would read 99.
    Get<Health>(a, "Body/Head").hitPoints = 99;
    EXPECT_EQ(Get<Health>(b, "Body/Head").hitPoints, 7) << "instances share no state";
    EXPECT_EQ(Db().LoadTemplate("templates/Robot"), Db().LoadTemplate("templates/Robot"))
        << "loaded once";
    // Robot, Body and Head; the inactive Body counts too.
    EXPECT_EQ(Db().LoadTemplate("templates/Robot")->ObjectCount(), 3);
}

TEST_F(LoadTemplateTest, ComponentReferencesFindSubtypesAndTheNthComponent) {
    Put("templates/Pair.template.json", R"({"kind": "template", "root": {"name": "Pair",
      "components": [
        {"type": "ArmoredHealth", "armor": 1},
        {"type": "Health", "hitPoints": 2},
        {"type": "Everything", "healths": [
          {"object": "", "component": "Health"}, {"object": "", "component": "Health#1"},
          {"object": "", "component": "ArmoredHealth"}, {"object": ""}]}]}})");
    SceneObject& pair = Spawn("templates/Pair");
    const auto& healths = Get<Everything>(pair, "").healths;
    ASSERT_EQ(healths.size(), 4u);
    // The file order is the component order: ArmoredHealth at 0, Health at 1, Everything at 2. A
    // plain "Health" takes the first match, subtypes included, and "Health#1" the second, since
    // the number counts from 0.
    const auto& components = pair.Components();
    EXPECT_EQ(healths[0].Get(), components[0].get()) << "an ArmoredHealth is a Health";
    EXPECT_EQ(healths[1].Get(), components[1].get());
    EXPECT_EQ(healths[2].Get(), components[0].get());
    EXPECT_EQ(healths[3].Get(), components[0].get());
}

TEST_F(LoadTemplateTest, HooksRunInsideTheCallWithEveryReferenceInPlace) {
    Put("templates/Probes.template.json", R"({"kind": "template", "root": {"name": "A",
      "components": [{"type": "HookProbe", "partner": {"object": "B"}, "sibling": {"object": "B"}}],
      "children": [{"name": "B", "components": [{"type": "HookProbe", "partner": {"object": ""},
                                                  "multiplier": 3}]},
                   {"name": "Off", "active": false, "components": [{"type": "HookProbe"}]}]}})");
    SceneObject& a = Spawn("templates/Probes");
    auto& first = Get<HookProbe>(a, "");
    auto& second = Get<HookProbe>(a, "B");
    // A is created before B, so this holds only if all objects exist and all references are set
    // before any OnCreate runs.
    EXPECT_TRUE(first.partnerSetAtCreate) << "the partner is created after it, but exists";
    EXPECT_TRUE(first.siblingSetAtCreate);
    EXPECT_TRUE(first.partnerEditedAtCreate) << "every OnEdited runs before the first OnCreate";
    EXPECT_TRUE(second.partnerSetAtCreate);
    EXPECT_EQ(second.derived, 300) << "OnEdited sees the loaded fields";
    // OnEdited runs for the whole tree first, the inactive object included. After that each active
    // object gets OnCreate directly followed by OnEnabled, parent before child.
    EXPECT_THAT(HookProbe::Events(), ElementsAre("edited A", "edited B", "edited Off", "create A",
                                                 "enabled A", "create B", "enabled B"))
        << "nothing runs for the inactive object";
    At(a, "Off").SetActive(true);
    // Activating the object catches up on the hooks it had missed. Only the last entry is checked
    // here.
    EXPECT_EQ(HookProbe::Events().back(), "enabled Off");
}

TEST_F(LoadTemplateTest, ANestedBatchHoldsTheHooksUntilItCloses) {
    Put("templates/One.template.json",
        R"({"kind": "template", "root": {"name": "One", "components": [{"type": "HookProbe"}]}})");
    {
        // Lives until the closing brace, and its destructor ends the batch. OnEdited is not held
        // back, so it is already recorded inside the block, while the other two hooks wait.
        World::CreationBatch batch(GetWorld());
        Spawn("templates/One");
        EXPECT_THAT(HookProbe::Events(), ElementsAre("edited One"));
    }
    EXPECT_THAT(HookProbe::Events(), ElementsAre("edited One", "create One", "enabled One"));
}

TEST_F(LoadTemplateTest, PlacementUnderAParentAndInTheWorld) {
    Put("templates/Marker.template.json",
        R"({"kind": "template", "root": {"name": "Marker", "position": [1, 0, 0], )"
        R"("scale": [2, 2, 2]}})");
    const ObjectTemplate& marker = Template("templates/Marker");
    SceneObject& holder = Create("Holder");
    holder.GetTransform().SetLocalPosition({10, 0, 0});
    holder.GetTransform().SetLocalScale({2, 2, 2});

    SceneObject& local = Instantiate(GetWorld(), marker, &holder.GetTransform());
    EXPECT_EQ(local.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(local.GetTransform().LocalPosition(), (Vector3{1, 0, 0}))
        << "the file's pose is local by default";
    // The parent's scale applies to the offset: 10 + 2 * 1 = 12.
    EXPECT_EQ(local.GetTransform().Position(), (Vector3{12, 0, 0}));

    SceneObject& world = Instantiate(GetWorld(), marker, &holder.GetTransform(), true);
    EXPECT_EQ(world.GetTransform().Parent(), &holder.GetTransform());
    // To stay at 1 in the world under a parent at 10 with scale 2, the local x has to become (1 -
    // 10) / 2 = -4.5. The local scale likewise drops to 1, which gives the world scale of 2
    // checked below.
    EXPECT_EQ(world.GetTransform().Position(), (Vector3{1, 0, 0})) << "kept as a world pose";
    EXPECT_EQ(world.GetTransform().LossyScale(), (Vector3{2, 2, 2}));

    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    // The position and rotation passed in are world values and replace those of the file. The
    // scale still comes from the file and is local, so under this holder the object is 4 times its
    // size in the world.
    SceneObject& placed =
        Instantiate(GetWorld(), marker, (Vector3{0, 5, 0}), turn, &holder.GetTransform());
    EXPECT_EQ(placed.GetTransform().Position(), (Vector3{0, 5, 0}));
    EXPECT_EQ(placed.GetTransform().Rotation(), turn);
    EXPECT_EQ(placed.GetTransform().LocalScale(), (Vector3{2, 2, 2}));

    // The form that takes a path returns a pointer because loading can fail. An unknown path gives
    // null and an error in the log instead of an exception.
    SceneObject* byPath = Instantiate(GetWorld(), Db(), "templates/Marker");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->GetTransform().Parent(), nullptr);
    EXPECT_EQ(Instantiate(GetWorld(), Db(), "templates/Nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no asset \"templates/Nothing\""));
}

TEST_F(LoadTemplateTest, LayersByNameAndDisabledComponents) {
    // The index is the layer number, so a file that writes "Robots" gets layer 8. The name is set
    // before the template is loaded.
    settings.layerNames[8] = "Robots";
    Put("templates/Named.template.json",
        R"({"kind": "template", "root": {"name": "N", "layer": "Robots",
      "components": [{"type": "HookProbe", "enabled": false}]}})");
    SceneObject& n = Spawn("templates/Named");
    EXPECT_EQ(n.Layer(), 8);
    EXPECT_FALSE(n.GetComponent<HookProbe>()->IsEnabled());
    // A disabled component on an active object still gets OnCreate and lacks only OnEnabled. On an
    // inactive object both would be missing.
    EXPECT_THAT(HookProbe::Events(), ElementsAre("edited N", "create N"));
}

}  // namespace
}  // namespace engine::testing
