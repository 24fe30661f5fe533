// Data that reads fine but links to nothing, or outside what a field allows: the loader
// and validate refuse it alike, each with the file, line, object, component and field.

#include <functional>

#include "DataFixture.hpp"
#include "engine/core/CallList.hpp"

namespace engine::testing {

// X, Y and Z are single bits and All is their sum, 1 + 2 + 4 = 7. A number with another bit is
// refused: 9 is 8 + 1, and 8 has no name here.
enum class Freeze { None = 0, X = 1, Y = 2, Z = 4, All = 7 };

}  // namespace engine::testing

// Gives the names that data uses for the bits. Error messages list them in this order, "None, X,
// Y, Z, All", so reordering the pairs changes texts that the table below expects.
WHIRL_FLAGS(engine::testing::Freeze, {"None", engine::testing::Freeze::None},
            {"X", engine::testing::Freeze::X}, {"Y", engine::testing::Freeze::Y},
            {"Z", engine::testing::Freeze::Z}, {"All", engine::testing::Freeze::All})

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The target of the calls under test. Its operations take nothing, an int, a string and a
// component, and each leaves a trace in a member that a test can read back.
class Door : public Component {
    WHIRL_TYPE(Door, Component)

public:
    // The order of the operations is the order in which the expected messages list them, with
    // SetEnabled after them although it is not added here. The members locks, label and watched
    // are not described as fields, so in these tests they change through calls.
    static void Describe(TypeBuilder<Door>& t) {
        t.Field("opened", &Door::opened);
        t.Operation("Open", &Door::Open);
        t.Operation("SetLocks", &Door::SetLocks);
        t.Operation("Label", &Door::Label);
        t.Operation("Watch", &Door::Watch);
    }
    // A counter instead of a flag, so a call that ran twice would show as 2.
    int opened = 0;
    int locks = 0;
    std::string label;
    void Open() { ++opened; }
    void SetLocks(int n) { locks = n; }
    void Label(const std::string& text) { label = text; }
    // Takes a Door, so both ways of passing something else can be tested: the loader refuses a
    // Panel named in data, and Raise refuses a Switch set from code.
    void Watch(Door* other) { watched = other; }
    Door* watched = nullptr;
};

// Holds the calls that rows write as data. The names Switch and onFlip appear in expected paths
// such as Switch.onFlip[0].operation.
class Switch : public Component {
    WHIRL_TYPE(Switch, Component)

public:
    static void Describe(TypeBuilder<Switch>& t) { t.Field("onFlip", &Switch::onFlip); }
    CallList onFlip;
};

/// Panels that show other panels: a loop among them would recurse for ever.
class Panel : public Component {
    WHIRL_TYPE(Panel, Component)

public:
    // parts and shown are checked for loops and buddy is not, so a pair of panels may name each
    // other as buddies but not as parts.
    static void Describe(TypeBuilder<Panel>& t) {
        t.Field("parts", &Panel::parts).Acyclic();
        t.Field("buddy", &Panel::buddy);
        // These references name objects, not panels. The check goes on through the Panel on the
        // object: in PanelsListingEachOthersObjects A also has a Door, yet the reported chain runs
        // from Panel to Panel.
        t.Field("shown", &Panel::shown).Acyclic();
    }
    std::vector<Ref<Panel>> parts;
    Ref<Panel> buddy;                     // not acyclic: panels may point at each other here
    std::vector<Ref<SceneObject>> shown;  // objects whose panels this one shows
};

// One field for each option that limits numbers or names bits; the table tries values outside the
// limits and GoodLinksLoadAndCallsRun uses values at their upper ends.
class Emitter : public Component {
    WHIRL_TYPE(Emitter, Component)

public:
    static void Describe(TypeBuilder<Emitter>& t) {
        // Both ends belong to the range: 10000 loads, and 2147483647 is refused.
        t.Field("burst", &Emitter::burst).Range(0, 10000);
        // Zero is excluded and the maximum included, so a rate of 0 is refused and 1000 loads.
        t.Field("rate", &Emitter::rate).Positive(1000);
        // On a list the range holds for each element. With [1, 11] the second one fails and the
        // message names sizes[1].
        t.Field("sizes", &Emitter::sizes).Range(0, 10);
        // On a vector the range holds for each component, but the message names the whole field:
        // [0, 2, 0] is reported as spread, found 2.
        t.Field("spread", &Emitter::spread).Range(-1, 1);
        // Lets a plain int be written with the names of Freeze: ["X", "Z"] is stored as 1 + 4 = 5.
        t.Field("freeze", &Emitter::freeze).Flags<Freeze>();
        // Reads layer names into a mask with one bit per layer, so "Robots", which the fixture
        // puts in slot 3, becomes 1 << 3 = 8.
        t.Field("hits", &Emitter::hits).LayerMask();
        // Needs no Flags option, because the field has the enum type itself and WHIRL_FLAGS above
        // supplies its names.
        t.Field("modes", &Emitter::modes);
    }
    int burst = 10;
    float rate = 1;
    std::vector<float> sizes;
    Vector3 spread;
    int freeze = 0;
    // All bits set, which as a mask means every layer.
    int hits = -1;
    Freeze modes = Freeze::None;
};

/// A record whose own check links two of its fields.
struct Span {
    WHIRL_RECORD(Span)
    float from = 0;
    // The defaults, 0 to 1, pass the record's own check.
    float to = 1;
    static void Describe(TypeBuilder<Span>& t) {
        t.Field("from", &Span::from);
        t.Field("to", &Span::to);
        // The check names the field relative to the record. The loader puts the way to it in
        // front, which gives Schedule.spans[1].to for the second span of a list.
        t.Check([](const Span& s, CheckReport& report) {
            // Equal ends are accepted; from 2 to 1 is reported because 1 < 2.
            if (s.to < s.from) report.Problem("to", "must not be below from");
        });
    }
};

// Keeps its spans in a list so that the check of a nested record is tried for each element, not
// just for a record at the top.
class Schedule : public Asset {
    WHIRL_TYPE(Schedule, Asset)

public:
    static void Describe(TypeBuilder<Schedule>& t) { t.Field("spans", &Schedule::spans); }
    std::vector<Span> spans;
};

/// Names a file under the assets folder that it reads later, as a sound clip does.
class Tune : public Asset {
    WHIRL_TYPE(Tune, Asset)

public:
    static void Describe(TypeBuilder<Tune>& t) {
        t.Field("file", &Tune::file);
        // Checks a plain string that names a file, which has no typed reference to be resolved.
        // The field name given to Problem must match the one described above for the message to
        // point at it.
        t.Check([](const Tune& tune, CheckReport& report) {
            // An empty answer means the file can be used; otherwise it is the text to report, such
            // as "no such file" for the missing sounds/none.wav.
            const std::string why = report.AssetFileProblem(tune.file);
            if (!why.empty()) report.Problem("file", why);
        });
    }
    std::string file;
};

class BrokenLinkTest : public DataFixture {
protected:
    // The types must be added before a test loads data that names them; otherwise a row would be
    // refused for an unknown type and not for its broken link.
    BrokenLinkTest() {
        types.Add<Door>();
        types.Add<Switch>();
        types.Add<Panel>();
        types.Add<Emitter>();
        types.Add<Schedule>();
        types.Add<Tune>();
        // Slot 3 decides the mask that the tests expect, and the name appears in the list of
        // layers in the UnknownLayer message.
        settings.layerNames[3] = "Robots";
        // A valid template whose Switch has no calls. In OverrideMakesABadCall the bad call comes
        // from the override alone, so the message must point to the overriding file and not to
        // this one.
        Put("templates/Lever.template.json",
            R"({"kind": "template", "root": {"name": "Lever", "components": [{"type": "Switch"}]}})");
    }
};

std::string Tpl(const std::string& components) {
    return R"({"kind": "template", "root": {"name": "Hall", "children": [
  {"name": "Door", "components": [{"type": "Door"}, {"type": "Panel"}]},
  {"name": "Lever", "components": [)" +
           components + "]}]}}";
}

// The text is a plain string here, since these files are a few lines long and cost nothing to
// build with the table.
struct Broken {
    std::string name;
    std::string file;
    std::string text;
    std::string message;  // the whole line, or a part of it when it starts with '~'
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

// Stands above its users because constants in one source file are constructed in order of
// definition.
const std::string kT = "templates/Bad.template.json";

std::vector<Broken> BrokenCases() {
    // Leaves the list and the component open, so every row that starts with it must end its text
    // with "]}".
    const std::string switchTo = R"({"type": "Switch", "onFlip": [)";
    return {
        {"CallToUnknownOperation", kT,
         Tpl(switchTo +
             R"({"target": {"object": "Door", "component": "Door"}, "operation": "Opn"}]})"),
         kT + ":3 - Hall/Lever: Switch.onFlip[0].operation: Door has no operation 'Opn' (its "
              "operations: Open, SetLocks, Label, Watch, SetEnabled)"},
        {"CallWithWrongArgument", kT,
         Tpl(switchTo + R"({"target": {"object": "Door", "component": "Door"}, )"
                        R"("operation": "SetLocks", "argument": "String", "stringValue": "x"}]})"),
         kT + ":3 - Hall/Lever: Switch.onFlip[0].operation: Door.SetLocks takes an int, but the "
              "call passes a string"},
        {"CallWithoutTarget", kT, Tpl(switchTo + R"({"operation": "Open"}]})"),
         kT + ":3 - Hall/Lever: Switch.onFlip[0].target: a call needs a \"target\" component or "
              "an \"object\""},
        {"CallWithTwoTargets", kT,
         Tpl(switchTo + R"({"target": {"object": "Door", "component": "Door"}, )"
                        R"("object": {"object": "Door"}, "operation": "Open"}]})"),
         "~Switch.onFlip[0]: a call has one target"},
        {"CallToObjectOperationItLacks", kT,
         Tpl(switchTo + R"({"object": {"object": "Door"}, "operation": "Open"}]})"),
         "~Switch.onFlip[0].operation: SceneObject has no operation 'Open'"},
        {"SetActiveWithoutItsFlag", kT,
         Tpl(switchTo + R"({"object": {"object": "Door"}, "operation": "SetActive", )"
                        R"("argument": "Int", "intValue": 1}]})"),
         "~Switch.onFlip[0].operation: SceneObject.SetActive takes true or false, but the call "
         "passes an int"},
        {"OverrideMakesABadCall", kT,
         R"({"kind": "template", "root": {"name": "Hall", "children": [
  {"name": "Door", "components": [{"type": "Door"}]},
  {"instance": "templates/Lever", "overrides": {"": {"Switch": {"onFlip": [
    {"target": {"object": "Door", "component": "Door"}, "operation": "Opn"}]}}}}]}})",
         kT + ":4 - Hall/Lever: Switch.onFlip[0].operation: Door has no operation 'Opn' (its "
              "operations: Open, SetLocks, Label, Watch, SetEnabled)"},
        {"CallPassesAnObjectOfTheWrongType", kT,
         Tpl(switchTo + R"({"target": {"object": "Door", "component": "Door"}, )"
                        R"("operation": "Watch", "argument": "Object", )"
                        R"("componentValue": {"object": "Door", "component": "Panel"}}]})"),
         kT + ":3 - Hall/Lever: Switch.onFlip[0].componentValue: Door.Watch takes a Door, but "
              "the call passes a Panel"},
        {"CallTargetLacksComponent", kT,
         Tpl(switchTo +
             R"({"target": {"object": "Door", "component": "Switch"}, "operation": "Open"}]})"),
         kT + ":3 - Hall/Lever: Switch.onFlip[0].target: the object \"Door\" has no Switch "
              "component"},
        {"PanelsInACycle", kT,
         R"({"kind": "template", "root": {"name": "UI", "children": [
  {"name": "A", "components": [{"type": "Panel", "parts": [{"object": "B"}]}]},
  {"name": "B", "components": [{"type": "Panel", "parts": [{"object": "C"}]}]},
  {"name": "C", "components": [{"type": "Panel", "parts": [{"object": "A"}]}]}]}})",
         kT + ":4 - UI/C: Panel.parts[0]: these references must not lead back to where they "
              "start, but they form a cycle: UI/A (Panel) -> UI/B (Panel) -> UI/C (Panel) -> UI/A "
              "(Panel)"},
        {"PanelsListingEachOthersObjects", kT,
         R"({"kind": "template", "root": {"name": "UI", "children": [
  {"name": "A", "components": [{"type": "Door"}, {"type": "Panel", "shown": [{"object": "B"}]}]},
  {"name": "B", "components": [{"type": "Panel", "shown": [{"object": "A"}]}]}]}})",
         "~UI/B: Panel.shown[0]: these references must not lead back to where they start, but "
         "they form a cycle: UI/A (Panel) -> UI/B (Panel) -> UI/A (Panel)"},
        {"PanelListsItself", kT,
         R"({"kind": "template", "root": {"name": "A",
  "components": [{"type": "Panel", "parts": [{"object": ""}]}]}})",
         "~A: Panel.parts[0]: these references must not lead back to where they start, but they "
         "form a cycle: A (Panel) -> A (Panel)"},
        {"BurstTooLarge", kT, Tpl(R"({"type": "Emitter", "burst": 2147483647})"),
         kT + ":3 - Hall/Lever: Emitter.burst: expected a number from 0 to 10000, found "
              "2147483647"},
        {"RateHuge", kT, Tpl(R"({"type": "Emitter", "rate": 3e38})"),
         "~Emitter.rate: expected a number greater than 0 and at most 1000, found 3e38"},
        {"RateZero", kT, Tpl(R"({"type": "Emitter", "rate": 0})"),
         "~Emitter.rate: expected a number greater than 0 and at most 1000, found 0"},
        {"ListElementOutOfRange", kT, Tpl(R"({"type": "Emitter", "sizes": [1, 11]})"),
         "~Emitter.sizes[1]: expected a number from 0 to 10, found 11"},
        {"VectorComponentOutOfRange", kT, Tpl(R"({"type": "Emitter", "spread": [0, 2, 0]})"),
         "~Emitter.spread: expected a number from -1 to 1, found 2"},
        {"UnknownFlag", kT, Tpl(R"({"type": "Emitter", "freeze": ["X", "W"]})"),
         "~Emitter.freeze: expected one of None, X, Y, Z, All, a list of them or a number made "
         "of their bits, found \"W\""},
        {"FlagNumberWithUnnamedBits", kT, Tpl(R"({"type": "Emitter", "freeze": 9})"),
         "~Emitter.freeze: 9 has bits that are not engine::testing::Freeze"},
        {"UnknownLayer", kT, Tpl(R"({"type": "Emitter", "hits": ["Default", "Robts"]})"),
         "~Emitter.hits: expected a layer name, a list of them or a number (layers: Default, "
         "Robots), found \"Robts\""},
        {"UnknownEnumFlag", kT, Tpl(R"({"type": "Emitter", "modes": ["Q"]})"),
         "~Emitter.modes: expected one of None, X, Y, Z, All"},
        {"FileNamedInDataIsMissing", "data/Bad.asset.json",
         R"({"kind": "asset", "type": "Tune", "fields": {"file": "sounds/none.wav"}})",
         "data/Bad.asset.json:1 - Tune.file: no such file"},
        {"RecordCheck", "data/Bad.asset.json",
         R"({"kind": "asset", "type": "Schedule", "fields": {
  "spans": [{"from": 0, "to": 1}, {"from": 2, "to": 1}]}})",
         "data/Bad.asset.json:2 - Schedule.spans[1].to: must not be below from"},
    };
}

// A separate class because GoogleTest does not allow TEST_P and TEST_F in one suite; the tests
// without rows use BrokenLinkTest directly.
class BrokenLinkTableTest : public BrokenLinkTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenLinkTableTest, IsRefusedNamingWhereAndWhat) {
    const Broken& b = GetParam();
    Put(b.file, b.text);
    std::vector<std::string> problems;
    EXPECT_EQ(Db().Load(b.file.substr(0, b.file.find('.')), &problems), nullptr);
    // Without the '~' a problem must equal the message from first to last character, file and line
    // included. With it the mark is cut off and the rest may stand anywhere in a problem, so the
    // line may go unchecked.
    if (b.message.starts_with('~'))
        EXPECT_THAT(problems, Contains(HasSubstr(b.message.substr(1))));
    else
        EXPECT_THAT(problems, Contains(b.message));
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenLinkTableTest, ::testing::ValuesIn(BrokenCases()),
                         [](const ::testing::TestParamInfo<Broken>& p) { return p.param.name; });

// The same links, made right, load and work.
TEST_F(BrokenLinkTest, GoodLinksLoadAndCallsRun) {
    // Uses limits that are still allowed, 10000 and 1000, and a panel that lists Door as a part
    // and as a buddy. The panel on Door lists nothing, so no loop arises.
    Put("templates/Good.template.json", Tpl(R"({"type": "Switch", "onFlip": [
      {"target": {"object": "Door", "component": "Door"}, "operation": "Open"},
      {"target": {"object": "Door", "component": "Door"}, "operation": "SetLocks",
       "argument": "Int", "intValue": 3},
      {"target": {"object": "Door", "component": "Door"}, "operation": "Label",
       "argument": "String", "stringValue": "exit"},
      {"object": {"object": "Door"}, "operation": "SetActive", "argument": "Bool",
       "boolValue": false}]},
    {"type": "Panel", "parts": [{"object": "Door"}], "buddy": {"object": "Door"}},
    {"type": "Emitter", "burst": 10000, "rate": 1000, "freeze": ["X", "Z"], "hits": ["Robots"],
     "modes": ["Y", "Z"]})"));
    SceneObject& hall = Spawn("templates/Good");
    Door& door = Get<Door>(hall, "Door");
    // Raise returns the number of calls that ran: Open, SetLocks, Label and SetActive make 4.
    EXPECT_EQ(Get<Switch>(hall, "Lever").onFlip.Raise(), 4);
    // SetActive is a call on the object, not on its Door component, so this covers the second kind
    // of target.
    EXPECT_FALSE(door.Owner().IsActiveSelf());
    EXPECT_EQ(door.opened, 1);
    EXPECT_EQ(door.locks, 3);
    EXPECT_EQ(door.label, "exit");
    const Emitter& e = Get<Emitter>(hall, "Lever");
    // X and Z: 1 + 4.
    EXPECT_EQ(e.freeze, 5);
    EXPECT_EQ(e.hits, 1 << 3);
    // Y and Z: 2 + 4.
    EXPECT_EQ(static_cast<int>(e.modes), 6);
    // Saved flags read back as names.
    const SavedText saved = SaveTemplate(hall);
    // Stops the test here on failure, since the check of the saved text below would tell nothing
    // more.
    ASSERT_TRUE(saved.Ok()) << ::testing::PrintToString(saved.problems);
    EXPECT_THAT(saved.text, HasSubstr(R"("modes": ["Y", "Z"])"));
}

// Builds the calls in code, so the checks made when data is loaded don't apply and Raise itself
// has to cope with each bad call.
TEST_F(BrokenLinkTest, ARaisedCallWhoseTargetIsGoneIsSkippedAndTheRestRun) {
    SceneObject& a = GetWorld().CreateObject("A");
    Door& door = a.AddComponent<Door>();
    Door& gone = GetWorld().CreateObject("B").AddComponent<Door>();
    CallList calls;
    // Placed first so that the test shows the list going on after a call without a target.
    calls.Add(gone, "Open");
    calls.Add(door, "Open");
    // Door has no such operation; the call is accepted into the list and skipped when raised.
    calls.Add(door, "Shut");
    Call& watch = calls.Add(door, "Watch");
    watch.argument = CallArgument::Object;
    // A Switch where Watch takes a Door.
    watch.componentValue = Ref<Component>(a.AddComponent<Switch>());
    // Must come after the calls are added: the first one then refers to a component that existed
    // when it was made and is gone when it is raised.
    GetWorld().DestroyImmediate(gone.Owner());
    // One of four runs: the target of the first is gone, Shut is unknown and Watch gets the wrong
    // type. As watched starts out null, it is this count that shows Watch was not called with a
    // null pointer.
    EXPECT_EQ(calls.Raise("Switch on 'Lever'"), 1);
    EXPECT_EQ(door.opened, 1);
    EXPECT_EQ(door.watched, nullptr) << "an object of another type is refused, not passed as null";
}

// A field option on a field it cannot apply to is a mistake in the code, caught the first
// time the description is built.
struct MisusedRange {
    WHIRL_RECORD(MisusedRange)
    std::string label;
    static void Describe(TypeBuilder<MisusedRange>& t) {
        // A string has no order of numbers to limit.
        t.Field("label", &MisusedRange::label).Range(0, 1);
    }
};
struct MisusedAcyclic {
    WHIRL_RECORD(MisusedAcyclic)
    int count = 0;
    static void Describe(TypeBuilder<MisusedAcyclic>& t) {
        // An int leads to no other object, so it cannot be part of a cycle.
        t.Field("count", &MisusedAcyclic::count).Acyclic();
    }
};
struct EmptyRange {
    WHIRL_RECORD(EmptyRange)
    float f = 0;
    // The kind of field is right here but the lower end lies above the upper, so no value could
    // pass.
    static void Describe(TypeBuilder<EmptyRange>& t) { t.Field("f", &EmptyRange::f).Range(2, 1); }
};

TEST(FieldOptionDeathTest, AMisusedOptionStopsTheProgramNamingTypeAndField) {
    // The threadsafe style runs the test program anew for each death check instead of just
    // forking, so the child does not inherit a half-copied set of threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // StaticType builds the description on first use, and that is where the program stops. It
    // happens in a child process, so the checks after it still run. The text is a pattern that has
    // to match part of what the child writes to standard error.
    EXPECT_DEATH(MisusedRange::StaticType(),
                 "type description of MisusedRange: field label is of kind string; only numbers "
                 "take a range");
    EXPECT_DEATH(MisusedAcyclic::StaticType(),
                 "MisusedAcyclic: field count is of kind int; only references can form cycles");
    EXPECT_DEATH(EmptyRange::StaticType(), "EmptyRange: field f has an empty range");
}

}  // namespace
}  // namespace engine::testing
