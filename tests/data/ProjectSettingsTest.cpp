// The project settings file: layers and their collisions, tags, physics and the headless
// frame delta; a bad file changes nothing.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ProjectSettingsTest, ReadsEverySetting) {
    ProjectSettings s;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseProjectSettings(R"({
      "kind": "settings",
      "layers": ["Default", "Player", null, "Robots", "Pickups"],
      "ignoreCollisions": [["Pickups", "Pickups"], ["Robots", 1]],
      "tags": ["Player", "Enemy"],
      "physics": {"fixedDeltaTime": 0.01, "maxStepsPerFrame": 8, "gravity": [0, -20, 0],
                  "killHeight": -12.5, "timeBeforeSleep": 0.25},
      "headlessFrameDelta": 0.02,
      "render": {"browser": {"msaaSamples": 0, "shadowMapSize": 1024, "shadowFilterTaps": 4,
                             "renderScale": 0.75}}
    })",
                                     "project.settings.json", s, &problems))
        << ::testing::PrintToString(problems);
    EXPECT_EQ(s.LayerIndex("Robots"), 3);
    EXPECT_EQ(s.LayerIndex("Default"), 0);
    EXPECT_EQ(s.LayerIndex("Nothing"), -1);
    EXPECT_EQ(s.LayerIndex(""), -1) << "unnamed layers have no name to find";
    EXPECT_FALSE(s.LayersCollide(4, 4));
    EXPECT_FALSE(s.LayersCollide(3, 1));
    EXPECT_FALSE(s.LayersCollide(1, 3)) << "symmetric";
    EXPECT_TRUE(s.LayersCollide(3, 4));
    EXPECT_TRUE(s.LayersCollide(0, 31));
    EXPECT_FALSE(s.LayersCollide(0, 32));
    EXPECT_TRUE(s.HasTag("Enemy"));
    EXPECT_TRUE(s.HasTag("Untagged"));
    EXPECT_FALSE(s.HasTag("Boss"));
    EXPECT_EQ(s.fixedDeltaTime, 0.01f);
    EXPECT_EQ(s.maxPhysicsStepsPerFrame, 8);
    EXPECT_EQ(s.gravity, (Vector3{0, -20, 0}));
    EXPECT_EQ(s.killHeight, -12.5f);
    EXPECT_EQ(s.timeBeforeSleep, 0.25f);
    EXPECT_EQ(s.headlessFrameDelta, 0.02f);
    EXPECT_EQ(s.browserRender, (RenderQualitySettings{0, 1024, 4, 0.75f}));
}

TEST(ProjectSettingsTest, DefaultsWhenTheFileSaysNothing) {
    ProjectSettings s;
    ASSERT_TRUE(ParseProjectSettings(R"({"kind": "settings"})", "project.settings.json", s));
    EXPECT_EQ(s.layerNames[0], "Default");
    EXPECT_TRUE(s.LayersCollide(5, 7));
    EXPECT_TRUE(s.HasTag("Anything")) << "no tag list: any tag";
    EXPECT_EQ(s.fixedDeltaTime, 0.02f);
    EXPECT_EQ(s.gravity, (Vector3{0, -9.81f, 0}));
    EXPECT_EQ(s.killHeight, -std::numeric_limits<float>::infinity()) << "nothing is taken out";
    EXPECT_EQ(s.timeBeforeSleep, 2.0f);
    EXPECT_EQ(s.headlessFrameDelta, 1.0f / 60.0f);
    EXPECT_EQ(s.browserRender, RenderQualitySettings{}) << "the full picture";
}

TEST(ProjectSettingsTest, ABadFileIsReportedAndChangesNothing) {
    ProjectSettings s;
    s.fixedDeltaTime = 0.05f;
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseProjectSettings(R"({"kind": "settings",
      "layers": ["Default", "Default", 3],
      "ignoreCollisions": [["Ghosts", "Default"], ["Default"]],
      "tags": ["A", "A"],
      "physics": {"fixedDeltaTime": 0, "gravty": [0, 0, 0], "killHeight": "low",
                  "timeBeforeSleep": -1},
      "headlessFrameDelta": "fast",
      "speed": 1})",
                                      "project.settings.json", s, &problems));
    EXPECT_THAT(
        problems,
        ElementsAre(
            "project.settings.json:2 - layers[1]: the name \"Default\" is already layer 0",
            "project.settings.json:2 - layers[2]: expected a name or null, found 3",
            "project.settings.json:4 - tags: \"A\" is listed twice",
            "project.settings.json:5 - fixedDeltaTime: expected seconds from 0.001 to 0.1, found 0",
            "project.settings.json:5 - physics: unknown setting \"gravty\" (expected "
            "fixedDeltaTime, maxStepsPerFrame, gravity, killHeight, timeBeforeSleep)",
            "project.settings.json:5 - killHeight: expected a number, found \"low\"",
            "project.settings.json:6 - timeBeforeSleep: expected seconds, 0 or more, found -1",
            "project.settings.json:7 - headlessFrameDelta: expected a number, found \"fast\"",
            HasSubstr("project.settings.json:8 - unknown setting \"speed\""),
            "project.settings.json:3 - ignoreCollisions: unknown layer \"Ghosts\"",
            "project.settings.json:3 - ignoreCollisions: expected a pair [layer, layer], found an "
            "array of 1"));
    EXPECT_EQ(s.fixedDeltaTime, 0.05f);

    EXPECT_FALSE(LoadProjectSettings("/nonexistent/project.settings.json", s, &problems));
    EXPECT_THAT(problems.back(), HasSubstr("no such file"));
}

// A step of 1e-9 s once passed and made one level take seconds a frame; the step length
// and the steps per frame are bounded on both sides.
TEST(ProjectSettingsTest, PhysicsStepBounds) {
    struct Case {
        std::string physics;
        std::string problem;  // empty: accepted
    };
    // The limits themselves are accepted: 0.001 and 0.1 pass while 1e-9 and 0.2 fail. A step count
    // of 2.5 is refused, not rounded, and the message repeats the number as it was typed.
    const Case cases[] = {
        {R"("fixedDeltaTime": 1e-9)",
         "fixedDeltaTime: expected seconds from 0.001 to 0.1, found 1e-9"},
        {R"("fixedDeltaTime": 0.2)",
         "fixedDeltaTime: expected seconds from 0.001 to 0.1, found 0.2"},
        {R"("fixedDeltaTime": 0.001)", ""},
        {R"("fixedDeltaTime": 0.1)", ""},
        {R"("maxStepsPerFrame": 0)",
         "maxStepsPerFrame: expected an integer from 1 to 1000, found 0"},
        {R"("maxStepsPerFrame": 2.5)",
         "maxStepsPerFrame: expected an integer from 1 to 1000, found 2.5"},
        {R"("maxStepsPerFrame": 1000)", ""},
    };
    for (const Case& c : cases) {
        ProjectSettings s;
        std::vector<std::string> problems;
        const bool ok =
            ParseProjectSettings(R"({"kind": "settings", "physics": {)" + c.physics + "}}",
                                 "project.settings.json", s, &problems);
        if (c.problem.empty())
            EXPECT_TRUE(ok) << c.physics << ::testing::PrintToString(problems);
        else
            EXPECT_THAT(problems, ElementsAre("project.settings.json:1 - " + c.problem))
                << c.physics;
    }
}

// A render quality outside what the renderer can do is refused, naming the value.
TEST(ProjectSettingsTest, RenderQualityBounds) {
    struct Case {
        std::string browser;
        std::string problem;  // empty: accepted
    };
    const Case cases[] = {
        {R"("msaaSamples": 3)", "msaaSamples: expected one of 0, 1, 2, 4, 8, found 3"},
        {R"("shadowMapSize": 1000)",
         "shadowMapSize: expected one of 256, 512, 1024, 2048, 4096, found 1000"},
        {R"("shadowFilterTaps": 8)", "shadowFilterTaps: expected one of 1, 4, 9, 16, found 8"},
        {R"("shadowFilterTaps": "4")",
         "shadowFilterTaps: expected one of 1, 4, 9, 16, found \"4\""},
        {R"("renderScale": 0)", "renderScale: expected a fraction from 0.25 to 1, found 0"},
        {R"("renderScale": 1.5)", "renderScale: expected a fraction from 0.25 to 1, found 1.5"},
        {R"("sharpness": 1)",
         "render.browser: unknown setting \"sharpness\" (expected msaaSamples, shadowMapSize, "
         "shadowFilterTaps, renderScale)"},
        {R"("renderScale": 0.25, "msaaSamples": 8, "shadowMapSize": 256)", ""},
    };
    for (const Case& c : cases) {
        ProjectSettings s;
        std::vector<std::string> problems;
        const bool ok = ParseProjectSettings(
            R"({"kind": "settings", "render": {"browser": {)" + c.browser + "}}}",
            "project.settings.json", s, &problems);
        if (c.problem.empty())
            EXPECT_TRUE(ok) << c.browser << ::testing::PrintToString(problems);
        else
            EXPECT_THAT(problems, ElementsAre("project.settings.json:1 - " + c.problem))
                << c.browser;
    }
    ProjectSettings s;
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseProjectSettings(R"({"kind": "settings", "render": {"phone": {}}})",
                                      "project.settings.json", s, &problems));
    EXPECT_THAT(problems, ElementsAre("project.settings.json:1 - render: unknown platform "
                                      "\"phone\" (expected browser)"));
}

class SettingsInUseTest : public DataFixture {};

TEST_F(SettingsInUseTest, ObjectsMustUseTheProjectsTagsAndLayers) {
    settings.layerNames[2] = "Robots";
    // With no tag list any tag would pass, so one entry is needed before "Boss" can be refused.
    settings.tags = {"Enemy"};
    Put("templates/T.template.json", R"({"kind": "template", "root": {"name": "T", "tag": "Boss",
      "layer": "Robts", "children": [{"name": "C", "layer": 32}, {"name": "D", )"
                                     R"("layer": "Robots", "tag": "Enemy"}]}})");
    // Child D, with layer Robots and tag Enemy, adds no problem. The number 32 is refused as one
    // past the last layer, and T/C gives the path of the object from the template's root.
    EXPECT_THAT(
        TemplateProblems("templates/T"),
        ElementsAre(
            HasSubstr(":1 - T: tag: \"Boss\" is not a tag of the project"),
            HasSubstr(":2 - T: layer: \"Robts\" is not a layer of the project"),
            HasSubstr(":2 - T/C: layer: expected a layer name or a number 0-31, found 32")));
}

}  // namespace
}  // namespace engine::testing
