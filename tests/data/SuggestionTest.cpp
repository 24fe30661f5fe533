// Misspelt names in data: a field, a component type, an asset path or an object path that
// is close to one that exists gets "did you mean" with the near names, nearest first; a
// name far from all of them gets none. An override that misses lists what is there, and a
// colour written 0-255 is refused with the 0-1 form.

#include "../../engine/data/src/Suggestions.hpp"
#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using data::DidYouMean;
using data::EditDistance;
using data::NearestNames;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

struct Misspelling {
    std::string name;
    std::string root;      // the root object of templates/Bad
    std::string expected;  // a substring of one of the problems
};

void PrintTo(const Misspelling& m, std::ostream* os) {
    *os << m.name;
}

std::string Robot(std::string component) {
    return R"({"name": "Robot", "children": [{"name": "Body", "components": [)" + component +
           "]}]}";
}

std::string WithBattery(std::string overrides) {
    return R"({"name": "R", "children": [{"instance": "templates/Battery", "overrides": )" +
           overrides + "}]}";
}

std::vector<Misspelling> Misspellings() {
    const std::string t = "templates/Bad.template.json:1 - ";
    return {
        {"Field", Robot(R"({"type": "Health", "hitPonts": 3})"),
         "Robot/Body: Health: no field \"hitPonts\"; did you mean \"hitPoints\"? (its fields:"},
        {"FieldOfARecord", Robot(R"({"type": "Everything", "waypoint": {"pont": [0, 0, 0]}})"),
         "Waypoint has no field \"pont\"; did you mean \"point\"?"},
        {"FieldInOtherCase", Robot(R"({"type": "Light", "Intensity": 2})"),
         "no field \"Intensity\"; did you mean \"intensity\"?"},
        {"ComponentType", Robot(R"({"type": "Helth"})"),
         t + "Robot/Body: unknown component type \"Helth\"; did you mean \"Health\"?"},
        {"ComponentTypeWithSwappedLetters", Robot(R"({"type": "Batetry"})"),
         "unknown component type \"Batetry\"; did you mean \"Battery\"?"},
        {"AssetPath", Robot(R"({"type": "Health", "clip": {"asset": "sounds/Hti"}})"),
         "no asset \"sounds/Hti\" (looked for sounds/Hti.asset.json or "
         "sounds/Hti.template.json); did you mean \"sounds/Hit\"?"},
        {"AssetFolder", R"({"name": "R", "children": [{"instance": "templats/Battery"}]})",
         "no asset \"templats/Battery\" (looked for templats/Battery.asset.json or "
         "templats/Battery.template.json); did you mean \"templates/Battery\"?"},
        {"ObjectPathInAReference", Robot(R"({"type": "Health", "target": {"object": "Bdoy"}})"),
         "Health.target: no object at \"Bdoy\"; did you mean \"Body\"?"},
        {"LastPartOfAnObjectPath",
         R"({"name": "R", "components": [{"type": "Everything", "object": {"object": "B/Glwo"}}],
             "children": [{"instance": "templates/Battery", "name": "B"}]})",
         "Everything.object: no object at \"B/Glwo\"; did you mean \"B/Glow\"?"},
        {"ObjectPathInAnOverride", WithBattery(R"({"Glw": {"Light": {"intensity": 1}}})"),
         "R/Battery: overrides: no object at \"Glw\"; did you mean \"Glow\"? (the instance has "
         "the children \"Glow\")"},
        {"PropertyInAnOverride", WithBattery(R"({"Glow": {"positon": [0, 0, 0]}})"),
         "R/Battery/Glow: overrides: unknown component type \"positon\" (nor an object property: "
         "name, tag, layer, active, position, rotation, scale); did you mean \"position\"?"},
    };
}

class SuggestionTest : public DataFixture {
protected:
    void SetUp() override {
        Put("templates/Battery.template.json", R"({"kind": "template", "root": {"name": "Battery",
          "children": [{"name": "Glow", "components": [{"type": "Light"}]}]}})");
        Put("sounds/Hit.asset.json", R"({"kind": "asset", "type": "SoundClip"})");
    }
    std::vector<std::string> ProblemsOf(const std::string& root) {
        Put("templates/Bad.template.json", R"({"kind": "template", "root": )" + root + "}");
        return TemplateProblems("templates/Bad");
    }
};

class MisspellingTest : public SuggestionTest, public ::testing::WithParamInterface<Misspelling> {};

TEST_P(MisspellingTest, SuggestsTheNameMeant) {
    EXPECT_THAT(ProblemsOf(GetParam().root), Contains(HasSubstr(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(Table, MisspellingTest, ::testing::ValuesIn(Misspellings()),
                         [](const ::testing::TestParamInfo<Misspelling>& param) {
                             return param.param.name;
                         });

TEST_F(SuggestionTest, FarOffNamesGetNoSuggestion) {
    const std::vector<std::string> roots = {
        Robot(R"({"type": "Health", "shield": 3})"),
        Robot(R"({"type": "Wheel"})"),
        Robot(R"({"type": "Health", "clip": {"asset": "sounds/Bang"}})"),
        Robot(R"({"type": "Health", "target": {"object": "Head"}})"),
        WithBattery(R"({"Spark": {}})"),
    };
    for (const std::string& root : roots) {
        const std::vector<std::string> problems = ProblemsOf(root);
        EXPECT_THAT(problems, Not(Contains(HasSubstr("did you mean")))) << root;
        EXPECT_THAT(problems, Not(::testing::IsEmpty())) << root;
    }
}

TEST(NearestNames, AreCloseCaseInsensitiveNearestFirstAndAtMostThree) {
    const std::vector<std::string_view> names = {"maxHealthy", "speed",     "MAXHEALTH", "maxHeal",
                                                 "maxHealth2", "maxWealth", "health"};
    EXPECT_EQ(NearestNames("maxHelth", names),
              (std::vector<std::string>{"MAXHEALTH", "maxHealthy", "maxHealth2"}));
    EXPECT_EQ(DidYouMean("sped", names), "; did you mean \"speed\"?");
    EXPECT_EQ(DidYouMean("velocity", names), "");
    // One edit replaces all of a one-letter name, so "y" is not near "x".
    EXPECT_EQ(DidYouMean("x", std::vector<std::string_view>{"y", "xy"}), "; did you mean \"xy\"?");
    EXPECT_EQ(DidYouMean("maxHelth", {"maxHealth", "maxHealths"}),
              "; did you mean \"maxHealth\" or \"maxHealths\"?");
}

TEST(EditDistance, CountsASwapOfNeighboursAsOneEdit) {
    EXPECT_EQ(EditDistance("Batetry", "Battery"), 1u);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(EditDistance("", "abc"), 3u);
    EXPECT_EQ(EditDistance("Glow", "gLOW"), 0u);
}

TEST_F(SuggestionTest, AnOverrideThatMissesListsTheFirstTenChildrenThere) {
    std::string children;
    for (int i = 0; i < 12; ++i)
        children += std::string(i ? ", " : "") + R"({"name": "Wall)" + std::to_string(i) + "\"}";
    Put("templates/Track.template.json", R"({"kind": "template", "root": {"name": "Track",
      "children": [{"name": "Walls", "children": [)" +
                                             children + "]}]}}");
    const std::vector<std::string> problems = ProblemsOf(
        R"({"name": "R", "children": [{"instance": "templates/Track", "overrides": {
             "Walls/Gate": {"active": false}, "Floor": {"active": false}}}]})");
    EXPECT_THAT(problems,
                Contains(HasSubstr(
                    "R/Track: overrides: no object at \"Walls/Gate\" (\"Walls\" has the children "
                    "\"Wall0\", \"Wall1\", \"Wall2\", \"Wall3\", \"Wall4\", \"Wall5\", \"Wall6\", "
                    "\"Wall7\", \"Wall8\", \"Wall9\" and 2 more)")));
    EXPECT_THAT(problems, Contains(HasSubstr("no object at \"Floor\" (the instance has the "
                                             "children \"Walls\")")));

    const std::vector<std::string> leaf = ProblemsOf(
        R"({"name": "R", "children": [{"instance": "templates/Track", "overrides": {
             "Walls/Wall3/Brick": {"active": false}}}]})");
    EXPECT_THAT(leaf, Contains(HasSubstr("no object at \"Walls/Wall3/Brick\" (\"Walls/Wall3\" "
                                         "has no children)")));
}

TEST_F(SuggestionTest, ColoursAboveOneAreRefusedWithTheZeroToOneForm) {
    EXPECT_THAT(ProblemsOf(Robot(R"({"type": "Light", "color": [255, 90, 31]})")),
                Contains(AllOf(HasSubstr("Robot/Body: Light.color: colour components are 0-1, "
                                         "found [255, 90, 31]"),
                               HasSubstr("(for 0-255 values write [1, 0.353, 0.122] or "
                                         "\"#FF5A1F\")"))));
    EXPECT_THAT(ProblemsOf(Robot(R"({"type": "Light", "color": [1, 1, 1, 255]})")),
                Contains(HasSubstr("Light.color: colour components are 0-1, found [1, 1, 1, 255] "
                                   "(for 0-255 values write [0.00392, 0.00392, 0.00392, 1] or "
                                   "\"#010101\")")))
        << "alpha too";
    EXPECT_THAT(ProblemsOf(Robot(R"({"type": "Light", "color": [255, 90, 31, 0.5]})")),
                Contains(HasSubstr("(for 0-255 values write [1, 0.353, 0.122, 0.5] or "
                                   "\"#FF5A1F80\")")))
        << "an alpha of 0-1 beside bytes is kept as written";
    EXPECT_THAT(ProblemsOf(Robot(R"({"type": "Everything", "tints": [[0, 0, 0], [0, 1.5, 0]]})")),
                Contains(AllOf(HasSubstr("Everything.tints[1]: colour components are 0-1"),
                               Not(HasSubstr("for 0-255")))))
        << "no 0-255 form is offered for values that are not whole bytes";

    Put("templates/Fine.template.json",
        R"({"kind": "template", "root": )" +
            Robot(R"({"type": "Light", "color": [1, 0.35, 0]}, {"type": "Everything",
                       "tint": "#FF5A1F", "tints": [[0, 0, 0, 1], [1, 1, 1]]})") +
            "}");
    const ObjectTemplate& fine = Template("templates/Fine");
    (void)fine;
}

}  // namespace
}  // namespace engine::testing
