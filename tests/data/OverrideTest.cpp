// Instances of templates inside templates and scenes: flattening, overrides of fields and
// object properties at any depth, and references into and out of nested instances.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Robot holds two instances of Battery. B1 changes what the template contains through overrides,
// while B2 sets object properties and adds a component and a child, so each can be checked against
// the other.
class OverrideTest : public DataFixture {
protected:
    void SetUp() override {
        // The path "Glow" counts from the battery's own root. It must keep that meaning wherever
        // the battery is placed, even though the outer file has two objects of that name.
        Put("templates/Battery.template.json", R"({"kind": "template", "root": {
          "name": "Battery", "position": [0, 1, 0],
          "components": [{"type": "Battery", "amount": 1, "glow": {"object": "Glow"}}],
          "children": [{"name": "Glow", "components": [{"type": "Light", "intensity": 0.5}]}]}})");
        // Keys under "overrides" are paths inside the instance, with "" for its root. Below them,
        // a component type leads to its fields, and an object property such as "active" stands
        // beside the types. Flattened, this makes 7 objects: Robot, Body, B1 and B2 with a Glow
        // each, and Extra.
        Put("templates/Robot.template.json", R"({"kind": "template", "root": {
          "name": "Robot",
          "components": [{"type": "Everything",
                          "objects": [{"object": "B1/Glow"}, {"object": "B2"}],
                          "healths": [{"object": "Body"}]}],
          "children": [
            {"name": "Body", "components": [{"type": "Health", "hitPoints": 100}]},
            {"instance": "templates/Battery", "name": "B1", "position": [0, 0, 5],
             "overrides": {"Glow": {"Light": {"intensity": 2}, "active": false},
                           "": {"Battery": {"amount": 3}}}},
            {"instance": "templates/Battery", "name": "B2", "tag": "Spare", "rotation": [0, 180, 0],
             "components": [{"type": "Health", "target": {"object": "Body"}}],
             "children": [{"name": "Extra"}]}]}})");
    }
};

TEST_F(OverrideTest, OverridesChangeOnlyTheirInstance) {
    SceneObject& robot = Spawn("templates/Robot");
    SceneObject& b1 = At(robot, "B1");
    SceneObject& b2 = At(robot, "B2");
    EXPECT_EQ(b1.GetTransform().LocalPosition(), (Vector3{0, 0, 5}))
        << "the instance's own pose replaces the file's";
    EXPECT_EQ(b2.GetTransform().LocalPosition(), (Vector3{0, 1, 0}))
        << "the template's pose when none is given";
    // Only the rotation was given for B2, so it replaces the template's rotation alone and the
    // position above stays at (0, 1, 0).
    EXPECT_EQ(b2.GetTransform().LocalRotation(), Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(b2.Tag(), "Spare");
    EXPECT_EQ(Get<Battery>(b1, "").amount, 3);
    EXPECT_EQ(Get<Battery>(b2, "").amount, 1);
    EXPECT_EQ(Get<Light>(b1, "Glow").intensity, 2.0f);
    EXPECT_EQ(Get<Light>(b1, "Glow").color, Color::White())
        << "fields not overridden keep the template's values";
    EXPECT_FALSE(At(b1, "Glow").IsActiveSelf());
    EXPECT_EQ(Get<Light>(b2, "Glow").intensity, 0.5f);
    EXPECT_TRUE(At(b2, "Glow").IsActiveSelf());

    // The template itself is not changed by the overrides of its users.
    SceneObject& battery = Spawn("templates/Battery");
    EXPECT_EQ(Get<Battery>(battery, "").amount, 1);
    EXPECT_EQ(Get<Light>(battery, "Glow").intensity, 0.5f);
}

TEST_F(OverrideTest, ReferencesStayInsideEachInstanceAndReachIntoThem) {
    SceneObject& robot = Spawn("templates/Robot");
    SceneObject& b1 = At(robot, "B1");
    SceneObject& b2 = At(robot, "B2");
    EXPECT_EQ(Get<Battery>(b1, "").glow.Get(), &Get<Light>(b1, "Glow"))
        << "the template's own reference";
    EXPECT_EQ(Get<Battery>(b2, "").glow.Get(), &Get<Light>(b2, "Glow"));
    const auto& e = Get<Everything>(robot, "");
    ASSERT_EQ(e.objects.size(), 2u);
    EXPECT_EQ(e.objects[0].Get(), &At(b1, "Glow")) << "a path through an instance into its objects";
    EXPECT_EQ(e.objects[1].Get(), &b2);
    ASSERT_EQ(e.healths.size(), 1u);
    EXPECT_EQ(e.healths[0].Get(), &Get<Health>(robot, "Body"));
    // The path "Body" is written on B2 but counts from the root of the robot's file. Nothing
    // inside B2 has that name.
    EXPECT_EQ(Get<Health>(b2, "").target.Get(), &Get<Health>(robot, "Body"))
        << "an added component of an instance";
    // The template's own child comes first and the added one after it, so adding children does not
    // shift the index of Glow.
    EXPECT_EQ(b2.ChildCount(), 2);
    EXPECT_EQ(b2.Child(1).Name(), "Extra");
}

TEST_F(OverrideTest, InstancesNestSeveralLevelsDeepWithOverridesFromOutside) {
    // Two starting points meet in one entry: the key "B2" counts from Leader, but the path in its
    // value counts from Squad and therefore begins with "Leader/". Follower has no overrides and
    // serves as the comparison.
    Put("templates/Squad.template.json", R"({"kind": "template", "root": {"name": "Squad",
      "components": [{"type": "Everything", "object": {"object": "Leader/B1/Glow"}}],
      "children": [{"instance": "templates/Robot", "name": "Leader",
                    "overrides": {"B1/Glow": {"Light": {"color": "#00FF00"}},
                                  "B2": {"Battery": {"glow": {"object": "Leader/B1/Glow"}}},
                                  "": {"Everything": {"objects": []}}}},
                   {"instance": "templates/Robot", "name": "Follower"}]}})");
    SceneObject& squad = Spawn("templates/Squad");
    SceneObject& leader = At(squad, "Leader");
    // Both files override the same Light but different fields of it: Robot sets the intensity to
    // 2, Squad sets the color. Neither may reset the other's field to the value in Battery.
    EXPECT_EQ(Get<Light>(leader, "B1/Glow").intensity, 2.0f)
        << "the inner template's override stays";
    EXPECT_EQ(Get<Light>(leader, "B1/Glow").color, Color::Green())
        << "and the outer one adds to it";
    EXPECT_EQ(Get<Light>(squad, "Follower/B1/Glow").color, Color::White());
    EXPECT_EQ(Get<Battery>(leader, "B2").glow.Get(), &Get<Light>(leader, "B1/Glow"))
        << "an overridden reference replaces the template's, and its path is the outer file's";
    EXPECT_EQ(Get<Battery>(squad, "Follower/B2").glow.Get(),
              &Get<Light>(squad, "Follower/B2/Glow"));
    EXPECT_THAT(Get<Everything>(leader, "").objects, ::testing::IsEmpty())
        << "an overridden list is replaced";
    // The follower uses the same Robot template and keeps its two objects, so emptying the list
    // affected the leader alone.
    EXPECT_EQ(Get<Everything>(squad, "Follower").objects.size(), 2u);
    EXPECT_EQ(Get<Everything>(squad, "").object.Get(), &At(leader, "B1/Glow"));
    // One Squad root plus two robots of 7 objects each makes 15. Instances are counted by what
    // they expand to, not as single entries.
    EXPECT_EQ(Db().LoadTemplate("templates/Squad")->ObjectCount(), 1 + 2 * 7);
}

TEST_F(OverrideTest, AnOverriddenListOfRecordsStartsFromDefaults) {
    Put("templates/Walker.template.json", R"({"kind": "template", "root": {"name": "Walker",
      "components": [{"type": "Everything",
                      "route": [{"wait": 9, "watchers": [{"object": ""}]}, {"wait": 8}],
                      "waypoint": {"wait": 7, "lookAt": {"object": ""}}}]}})");
    // The override names only "point", both for the list element and for the single record. The
    // old values of 9, 8 and 7 differ from the default of 0.5, so each result shows where it came
    // from.
    Put("templates/Walkers.template.json", R"({"kind": "template", "root": {"name": "Walkers",
      "children": [{"instance": "templates/Walker", "name": "W",
                    "overrides": {"": {"Everything": {"route": [{"point": [1, 1, 1]}],
                                                      "waypoint": {"point": [2, 2, 2]}}}}}]}})");
    SceneObject& walkers = Spawn("templates/Walkers");
    SceneObject& w = At(walkers, "W");
    const auto& e = Get<Everything>(w, "");
    // The list had two elements and the override has one. The new list takes over completely, so
    // the second old element with its wait of 8 must not remain.
    ASSERT_EQ(e.route.size(), 1u);
    EXPECT_EQ(e.route[0].point, (Vector3{1, 1, 1}));
    EXPECT_EQ(e.route[0].wait, 0.5f) << "not the replaced element's 9";
    EXPECT_THAT(e.route[0].watchers, ::testing::IsEmpty());
    EXPECT_EQ(e.waypoint.point, (Vector3{2, 2, 2})) << "a record is overridden field by field";
    EXPECT_EQ(e.waypoint.wait, 7.0f);
    EXPECT_EQ(e.waypoint.lookAt.Get(), &w.GetTransform()) << "its other references survive";
}

TEST_F(OverrideTest, OverrideMistakesNameTheInstanceAndTheKey) {
    Put("templates/Bad.template.json", R"({"kind": "template", "root": {"name": "Bad",
      "children": [{"instance": "templates/Battery", "name": "B",
                    "overrides": {"Glw": {"Light": {"intensity": 1}},
                                  "Glow": {"Battery": {"amount": 1}, "positon": [0, 0, 0],
                                           "Light": {"intensity": "bright"}}}}]}})");
    // Loading goes on after a mistake, so one call returns all four problems. The template still
    // counts as failed and comes back as null.
    const std::vector<std::string> problems = TemplateProblems("templates/Bad");
    // The matcher fixes both the number of problems and their order, which is the order in the
    // file. The 3 is the line of "overrides" within the raw string, so adding a line above it
    // there changes the expected text. The Battery component exists, but on the instance's root
    // and not on Glow. A key that is not an object property is taken for a component type, which
    // is why the misspelled "positon" is reported as one.
    EXPECT_THAT(
        problems,
        ElementsAre(
            HasSubstr("templates/Bad.template.json:3 - Bad/B: overrides: no object at \"Glw\""),
            HasSubstr("Bad/B/Glow: overrides: the object \"Glow\" has no Battery component"),
            HasSubstr("Bad/B/Glow: overrides: unknown component type \"positon\" (nor an "
                      "object property"),
            HasSubstr("Bad/B/Glow: Light.intensity: expected a number, found \"bright\"")));
}

}  // namespace
}  // namespace engine::testing
