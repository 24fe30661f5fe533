// Malformed and hostile files: each is refused with a message naming the file, the line,
// the object, component and field, and what was expected; none crashes, none is kept, and
// the huge ones are turned away by a bound before they cost much.

#include <functional>

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// One row of the table: the test writes contents() to file, loads it and looks for expected among
// the reported problems. A new case needs just a new row in Cases().
struct BadFile {
    // Also used as the GoogleTest parameter name, so it must be unique in the table and made of
    // letters, digits and underscores.
    std::string name;
    std::string file;  // under the assets folder
    // A function, not a string, so that a row with megabytes of text builds it when its own test
    // runs and frees it afterwards, instead of the whole table holding it from the start.
    std::function<std::string()> contents;
    std::string expected;  // a substring of one of the problems
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing row would be
// printed as the raw bytes of the struct.
void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.name;
}

// Adds no line break of its own, so line numbers in expected messages depend on the breaks inside
// root alone. The root is not checked, which lets rows pass broken text: in the Truncated row the
// closing brace added here lands inside the unfinished string, so the file still ends within a
// string.
std::string Template(std::string root) {
    return R"({"kind": "template", "root": )" + root + "}";
}

std::vector<BadFile> Cases() {
    const std::string t = "templates/Bad.template.json";
    const std::string a = "data/Bad.asset.json";
    const auto text = [](std::string s) { return [s] { return s; }; };
    const auto robot = [](std::string component) {
        return Template(R"({"name": "Robot", "children": [
  {"name": "Body", "components": [)" +
                        component + "]}]}");
    };
    return {
        {"Empty", t, text(""), t + ":1 - the file is empty"},
        {"OnlySpace", t, text(" \n\t\n"), t + ":3 - the file is empty"},
        {"ByteOrderMark", t, text("\xEF\xBB\xBF" + Template(R"({"name": "R"})")),
         t + ":1 - the file starts with a byte-order mark"},
        {"InvalidUtf8", t, text(Template("{\"name\": \"R\xC3\x28\"}")),
         t + ":1 - invalid UTF-8 in a string"},
        {"OverlongUtf8", t, text(Template("{\"name\": \"\xC0\xAF\"}")), "invalid UTF-8"},
        {"EncodedSurrogate", t, text(Template("{\"name\": \"\xED\xA0\x80\"}")), "invalid UTF-8"},
        {"LoneSurrogateEscape", t, text(Template(R"({"name": "\ud800"})")),
         "a high surrogate without its low half"},
        {"NulEscape", t, text(Template(R"({"name": "a\u0000b"})")),
         "may not contain the NUL character"},
        {"RawControlCharacter", t, text(Template("{\"name\": \"a\tb\"}")),
         "control characters must be escaped"},
        {"Truncated", t,
         text(Template(R"({"name": "R", "components": [{"type": "Health", "hitPo)")),
         "the file ends inside a string (truncated?)"},
        {"TruncatedAfterValue", t, text(R"({"kind": "template", "root": {"name": "R")"),
         "the file ends early (truncated?)"},
        {"Nested100000Deep", t, [] { return std::string(100000, '['); },
         t + ":1 - values nested deeper than 256"},
        {"TenMillionElementsFile", t,
         [] {
             std::string s = "[0";
             s.reserve(20000002);
             for (int i = 1; i < 10000000; ++i) s += ",0";
             return s + "]";
         },
         t + " - the file is larger than the limit of 16777216 bytes"},
        {"LongList", t,
         [] {
             std::string s = "[0";
             for (int i = 0; i < 200000; ++i) s += ",0";
             return s + "]";
         },
         "more than 131072 elements in one array"},
        {"TooManyValues", t,
         [] {
             std::string s = "[[0";
             for (int i = 0; i < 1100000; ++i) s += (i % 100000 == 99999) ? "],[0" : ",0";
             return s + "]]";
         },
         "more than 1048576 values in one file"},
        {"NumberOutOfRange", t, text(Template(R"({"name": "R", "position": [1e400, 0, 0]})")),
         t + ":1 - the number 1e400 is out of range"},
        {"NaN", t, text(Template(R"({"name": "R", "position": [NaN, 0, 0]})")),
         "NaN and Infinity are not numbers"},
        {"NegativeInfinity", t, text(Template(R"({"name": "R", "position": [-Infinity, 0, 0]})")),
         "NaN and Infinity are not numbers"},
        {"LeadingZero", t, text(Template(R"({"name": "R", "position": [01, 0, 0]})")),
         "numbers do not start with 0"},
        {"TrailingComma", t, text(Template(R"({"name": "R", "children": [{"name": "A"},]})")),
         "expected a value, found ']'"},
        {"DuplicateKey", t, text(Template(R"({"name": "R",
  "name": "S"})")),
         t + ":2 - the key \"name\" appears twice in one object"},
        {"TextAfterTheEnd", t, text(Template(R"({"name": "R"})") + " {}"),
         "unexpected text after the end"},
        {"WrongKind", t, text(R"({"kind": "asset", "type": "SoundClip"})"),
         t + ":1 - expected \"kind\": \"template\" in a .template.json file, found \"asset\""},
        {"NoRoot", t, text(R"({"kind": "template"})"), "a template needs a \"root\" object"},
        {"WrongType", t, text(robot(R"({"type": "Health",
  "hitPoints": "lots"})")),
         t + ":3 - Robot/Body: Health.hitPoints: expected an integer, found \"lots\""},
        {"IntOutOfRange", t, text(robot(R"({"type": "Health", "hitPoints": 3000000000})")),
         "Robot/Body: Health.hitPoints: expected an integer from -2147483648 to 2147483647, found "
         "3000000000"},
        {"FractionForInt", t, text(robot(R"({"type": "Health", "hitPoints": 2.5})")),
         "Health.hitPoints: expected an integer, found 2.5"},
        {"FloatOutOfRange", t, text(robot(R"({"type": "Light", "intensity": 1e39})")),
         "Robot/Body: Light.intensity: 1e39 does not fit a 32-bit float"},
        {"UnknownComponentType", t, text(robot(R"({"type": "Helth"})")),
         "Robot/Body: unknown component type \"Helth\""},
        {"AssetTypeAsComponent", t, text(robot(R"({"type": "SoundClip"})")),
         "SoundClip is not a component type"},
        {"AbstractComponent", t, text(robot(R"({"type": "Component"})")),
         "Component is abstract and cannot be made"},
        {"ComponentWithoutType", t, text(robot(R"({"hitPoints": 3})")),
         "each component needs a \"type\""},
        {"UnknownField", t, text(robot(R"({"type": "Health", "hitPonts": 3})")),
         "Robot/Body: Health: no field \"hitPonts\"; did you mean \"hitPoints\"? (its fields: "
         "enabled, hitPoints, target, clip)"},
        {"UnknownRecordField", t,
         text(robot(R"({"type": "Everything", "waypoint": {"pont": [0, 0, 0]}})")),
         "Robot/Body: Everything.waypoint: Waypoint has no field \"pont\""},
        {"UnknownObjectKey", t, text(Template(R"({"name": "R", "compnents": []})")),
         "R: unknown key \"compnents\" (expected name, tag, layer, active, position, rotation, "
         "scale, "
         "components, children)"},
        {"MissingName", t, text(Template(R"({"children": [{"position": [0, 0, 0]}]})")),
         "an object needs a \"name\""},
        {"NameWithSlash", t, text(Template(R"({"name": "a/b"})")),
         "an object name must be non-empty and without '/'"},
        {"BadEnum", t, text(robot(R"({"type": "Everything", "mood": "Sad"})")),
         "Everything.mood: expected one of Calm, Angry, found \"Sad\""},
        {"ShortVector", t, text(robot(R"({"type": "Everything", "v3": [1, 2]})")),
         "Everything.v3: expected [x, y, z], found an array of 2"},
        {"ZeroQuaternion", t,
         text(robot(R"({"type": "Everything", "turn": {"x": 0, "y": 0, "z": 0, "w": 0}})")),
         "Everything.turn: a rotation quaternion cannot be zero"},
        {"BadColour", t, text(robot(R"({"type": "Everything", "tint": "#GG0000"})")),
         "Everything.tint: expected [r, g, b, a], [r, g, b] or \"#RRGGBB\""},
        {"ListElementWrong", t, text(robot(R"({"type": "Everything", "counts": [1, true]})")),
         "Everything.counts[1]: expected an integer, found true"},
        {"ReferenceOfWrongForm", t, text(robot(R"({"type": "Health", "target": 5})")),
         "Health.target: expected {\"object\": \"path\", \"component\": \"Type\"} or null, found "
         "5"},
        {"ReferenceToMissingPath", t,
         text(robot(R"({"type": "Health", "target": {"object": "Body/Heed"}})")),
         t + ":2 - Robot/Body: Health.target: no object at \"Body/Heed\""},
        {"ReferenceToMissingComponent", t,
         text(robot(R"({"type": "Battery", "glow": {"object": "Body"}})")),
         "Robot/Body: Battery.glow: the object \"Body\" has no Light component"},
        {"ReferenceToIncompatibleComponent", t,
         text(robot(R"({"type": "Light"}, {"type": "Health", "target": {"object": "Body", )"
                    R"("component": "Light"}})")),
         "Health.target: the component \"Light\" is a Light, not the Health the field takes"},
        {"MissingAsset", t, text(robot(R"({"type": "Health", "clip": {"asset": "sounds/Nope"}})")),
         "Robot/Body: Health.clip: no asset \"sounds/Nope\" (looked for sounds/Nope.asset.json or "
         "sounds/Nope.template.json)"},
        {"AssetOfWrongType", t,
         text(robot(R"({"type": "Health", "clip": {"asset": "templates/Battery"}})")),
         "Health.clip: the asset \"templates/Battery\" is a ObjectTemplate, not a SoundClip"},
        {"AssetPathOutside", t,
         text(robot(R"({"type": "Health", "clip": {"asset": "../../etc/passwd"}})")),
         "Health.clip: invalid asset path \"../../etc/passwd\""},
        {"MissingTemplate", t,
         text(Template(R"({"name": "R", "children": [{"instance": "templates/Nope"}]})")),
         t + ":1 - R/Nope: no asset \"templates/Nope\""},
        {"TemplateContainsItself", t,
         text(Template(
             R"({"name": "R", "children": [{"instance": "templates/Bad", "name": "Again"}]})")),
         "R/Again: the template \"templates/Bad\" contains itself: templates/Bad -> templates/Bad"},
        {"TemplatesContainEachOther", t,
         text(Template(R"({"name": "R", "children": [{"instance": "templates/Other"}]})")),
         "templates/Other.template.json:1 - O/Bad: the template \"templates/Bad\" contains itself: "
         "templates/Bad -> "
         "templates/Other -> templates/Bad"},
        {"SceneAsInstance", t,
         text(Template(R"({"name": "R", "children": [{"instance": "scenes/Level"}]})")),
         "\"scenes/Level\" is a scene; scenes are loaded, not referred to"},
        {"ObjectsNestedTooDeep", t,
         [] {
             std::string s = R"({"name": "L0")";
             for (int i = 1; i <= 70; ++i)
                 s += R"(, "children": [{"name": "L)" + std::to_string(i) + "\"";
             for (int i = 1; i <= 70; ++i) s += "}]";
             return Template(s + "}");
         },
         "objects are nested deeper than 64 levels"},
        {"ExponentialInstances", t,
         [] {
             std::string s = R"({"name": "R", "children": [)";
             for (int i = 0; i < 10; ++i)
                 s += std::string(i ? "," : "") + R"({"instance": "templates/X3"})";
             return Template(s + "]}");
         },
         "more than 100000 objects"},
        {"OverrideOfMissingObject", t,
         text(Template(R"({"name": "R", "children": [{"instance": "templates/Battery", )"
                       R"("overrides": {"Nope": {}}}]})")),
         "R/Battery: overrides: no object at \"Nope\""},
        {"UnknownAssetType", a, text(R"({"kind": "asset", "type": "LevelStorag"})"),
         a + ":1 - unknown asset type \"LevelStorag\""},
        {"ComponentAsAssetType", a, text(R"({"kind": "asset", "type": "Health"})"),
         "Health is not an asset type"},
        {"TemplateAsAssetType", a, text(R"({"kind": "asset", "type": "ObjectTemplate"})"),
         "templates are written as .template.json files"},
        {"AssetWithoutType", a, text(R"({"kind": "asset"})"), "a data asset needs a \"type\""},
        {"AssetUnknownField", a,
         text(R"({"kind": "asset", "type": "LevelStorage", "fields": {"level": []}})"),
         a + ":1 - LevelStorage: no field \"level\"; did you mean \"levels\"? (its fields: "
             "levels, next, music, robot)"},
        {"AssetUnknownKey", a, text(R"({"kind": "asset", "type": "LevelStorage", "feilds": {}})"),
         "unknown key \"feilds\" (a data asset has \"kind\", \"type\" and \"fields\")"},
        {"AssetReferringToAnObject", a,
         text(R"({"kind": "asset", "type": "RouteAsset", )"
              R"("fields": {"route": [{"lookAt": {"object": "X"}}]}})"),
         a + ":1 - RouteAsset.route[0].lookAt: a data asset cannot refer to scene objects; only "
             "null fits here"},
    };
}

// Gives each row the same set of well-formed neighbour files, so that a row's own file is the one
// thing that differs between tests.
class BadFileTest : public DataFixture, public ::testing::WithParamInterface<BadFile> {
protected:
    void SetUp() override {
        // Serves AssetOfWrongType, which needs an existing asset that is not a SoundClip, and
        // OverrideOfMissingObject, which needs a child with a name other than "Nope".
        Put("templates/Battery.template.json", R"({"kind": "template", "root": {"name": "Battery",
          "children": [{"name": "Glow", "components": [{"type": "Light"}]}]}})");
        // Closes the loop of TemplatesContainEachOther: Bad instances this file and this file
        // instances Bad. The test body writes Bad later, just before loading it. The instance has
        // no name of its own, and the expected message shows it as O/Bad, after the last part of
        // its path.
        Put("templates/Other.template.json", R"({"kind": "template", "root": {"name": "O", )"
                                             R"("children": [{"instance": "templates/Bad"}]}})");
        // Reached by the SceneAsInstance row, which names it where a template belongs.
        Put("scenes/Level.scene.json", R"({"kind": "scene", "objects": []})");
        // Each level instances the one below ten times: X3 holds 11111 objects, and ten
        // instances of it go past the bound on objects per file.
        std::string leaves = R"({"kind": "template", "root": {"name": "X0", "children": [)";
        // X0 is a root with ten leaves, 11 objects; the sum then grows as 1 + 10 * 11 = 111, 1111
        // and 11111 for X1, X2 and X3.
        for (int i = 0; i < 10; ++i)
            leaves += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + "\"}";
        Put("templates/X0.template.json", leaves + "]}}");
        // Level n refers to level n - 1, so the chain ends at X0 and contains no cycle; a cycle
        // would bring a different message.
        for (int level = 1; level <= 3; ++level) {
            std::string s = R"({"kind": "template", "root": {"name": "X", "children": [)";
            for (int i = 0; i < 10; ++i)
                s += std::string(i ? "," : "") + R"({"instance": "templates/X)" +
                     std::to_string(level - 1) + R"(", "name": "I)" + std::to_string(i) + "\"}";
            Put("templates/X" + std::to_string(level) + ".template.json", s + "]}}");
        }
    }
};

// Runs once per row and checks both halves of a refusal: the message, and that the database is
// left as it was. The checks are EXPECT, not ASSERT, so one failure still lets the others report.
TEST_P(BadFileTest, IsRefusedWithAClearMessage) {
    const BadFile& bad = GetParam();
    Put(bad.file, bad.contents());
    // Load takes the path without its extensions: "data/Bad.asset.json" becomes "data/Bad". The
    // cut is at the first dot, so a folder name in a row may not contain one.
    const std::string path = bad.file.substr(0, bad.file.find('.'));
    // Taken before the load so that it can be compared afterwards. The count also shows neighbours
    // that were read on the way, such as Battery or Other, which a lookup of the bad path alone
    // would miss.
    const size_t before = Db().LoadedCount();
    std::vector<std::string> problems;
    EXPECT_EQ(Db().Load(path, &problems), nullptr);
    // One matching problem is enough; a file may report others besides it.
    EXPECT_THAT(problems, Contains(HasSubstr(bad.expected)));
    EXPECT_EQ(Db().Find(path), nullptr);
    EXPECT_EQ(Db().LoadedCount(), before) << "nothing of a failed load is kept";
}

INSTANTIATE_TEST_SUITE_P(Table, BadFileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                             // Names each test after its row, so a failure reads as a case such as
                             // ZeroQuaternion instead of an index that shifts when rows are added.
                             return param.param.name;
                         });

}  // namespace
}  // namespace engine::testing
