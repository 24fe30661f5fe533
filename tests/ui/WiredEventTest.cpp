// Interface events wired in data as well as by code: a button's onClick and an event
// trigger's entries, raised by taps, loaded from files and copied into clones.

#include "UiFixture.hpp"
#include "engine/data/Data.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// Writes every call it receives into a shared journal, with its object's name.
class Journal : public Component {
    WHIRL_TYPE(Journal, Component)

public:
    // The strings given here are the names that wired calls use, both in code through calls.Add
    // and in data under "operation". The three cover a call with no argument, a string and an int.
    static void Describe(TypeBuilder<Journal>& t) {
        t.Operation("Ping", &Journal::Ping);
        t.Operation("Note", &Journal::Note);
        t.Operation("Add", &Journal::Add);
    }
    // One list serves all journals, so lines from different objects interleave in the order they
    // were written. Being static, it also outlives a test and its world, which is why both
    // fixtures clear it in their constructors.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    void Ping() { Lines().push_back(Owner().Name() + ":Ping"); }
    void Note(const std::string& text) { Lines().push_back(Owner().Name() + ":" + text); }
    // The plus sign is part of the text, so an amount of 2 on the object Spawner reads
    // "Spawner:+2".
    void Add(int amount) { Lines().push_back(Owner().Name() + ":+" + std::to_string(amount)); }
};

class WiredEventTest : public UiFixture {
protected:
    // The button covers (0,0) to (100,100) on the canvas, so a tap at (50,50) lands in its middle.
    // The journal sits on an object of its own, so it survives when a test destroys the button's
    // object.
    WiredEventTest() {
        Journal::Lines().clear();
        canvas = &MakeCanvas();
        Image& image = MakeImage("Play", *canvas, {0, 0, 100, 100});
        button = &image.Owner().AddComponent<Button>();
        journal = &Create("Spawner").AddComponent<Journal>();
    }
    Canvas* canvas;
    Button* button;
    Journal* journal;
};

TEST_F(WiredEventTest, AClickRunsTheCodeListenersThenTheWiredCallsInOrder) {
    button->AddClickListener(HandlerKey{this}, [] { Journal::Lines().push_back("code"); });
    button->onClick.calls.Add(*journal, "Ping");
    // Add returns the stored call itself, so the argument kind and value are filled in afterwards,
    // through the reference.
    Call& note = button->onClick.calls.Add(*journal, "Note");
    note.argument = CallArgument::String;
    note.stringValue = "clicked";

    Tap({50, 50});
    EXPECT_THAT(Journal::Lines(), ElementsAre("code", "Spawner:Ping", "Spawner:clicked"));

    // Code that raises the event itself (a panel test pressing Next) gets the same.
    Journal::Lines().clear();
    // Raise skips the pointer and the two frames of a tap, so the same three lines must come from
    // the event alone.
    button->onClick.Raise();
    EXPECT_THAT(Journal::Lines(), ElementsAre("code", "Spawner:Ping", "Spawner:clicked"));

    // Without this clear, the lines of the previous raise would make the emptiness check below
    // fail.
    Journal::Lines().clear();
    button->interactable = false;
    Tap({50, 50});
    EXPECT_TRUE(Journal::Lines().empty()) << "a button that is not interactable calls nothing";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(WiredEventTest, AListenerThatDestroysTheButtonLeavesTheWiredCallsToRun) {
    // The id is taken while the button still exists, since the pointer must not be read once the
    // listener has run.
    const ObjectId buttonObject = button->Owner().Id();
    button->AddClickListener(HandlerKey{this},
                             [&] { GetWorld().DestroyImmediate(button->Owner()); });
    // The wired call targets the journal on Spawner, not the dying button, so its target is still
    // alive when its turn comes.
    button->onClick.calls.Add(*journal, "Ping");
    Tap({50, 50});
    // Tap has already run the press and release frames; this runs one more with the button gone.
    StepFrames(1);
    EXPECT_FALSE(Object::IsAlive(buttonObject));
    EXPECT_THAT(Journal::Lines(), ElementsAre("Spawner:Ping"));
}

TEST_F(WiredEventTest, CallsThatLeadBackToTheirOwnEventAreStopped) {
    struct Case {
        const char* name;
        // Each row receives both buttons, so it can wire a loop through one of them or through the
        // pair.
        std::function<void(Button& first, Button& second)> wire;
    };
    const Case cases[] = {
        {"a button clicking itself", [](Button& a, Button&) { a.onClick.calls.Add(a, "Click"); }},
        {"two buttons clicking each other",
         [](Button& a, Button& b) {
             a.onClick.calls.Add(b, "Click");
             b.onClick.calls.Add(a, "Click");
         }},
    };
    for (const Case& c : cases) {
        // The errors are counted per row, so each starts with a new world and an empty log. The
        // row builds its own UiSystem, canvas, buttons and journal, because the fixture's were
        // made before the reset.
        ResetWorld();
        Journal::Lines().clear();
        log.Clear();
        UiSystem& ui = GetWorld().AddModule<UiSystem>(GetWorld());
        ui.SetScreenSize(kWidth, kHeight);
        Canvas& root = MakeCanvas();
        Button& a = MakeImage("A", root, {0, 0, 100, 100}).Owner().AddComponent<Button>();
        Button& b = MakeImage("B", root, {200, 0, 100, 100}).Owner().AddComponent<Button>();
        Journal& j = Create("Spawner").AddComponent<Journal>();
        c.wire(a, b);
        // Ping comes after the looping call in the list, so a line in the journal shows that the
        // list went on once the loop was cut.
        a.onClick.calls.Add(j, "Ping");
        a.Click();
        // Exactly one error is expected: the cut is reported where it happens, not again at each
        // level on the way out.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "a call leads back to an event")) << c.name;
        EXPECT_FALSE(Journal::Lines().empty()) << c.name << ": the calls before the cut ran";
        // The nesting limit bounds the count instead of fixing it, since only the first button's
        // list holds Ping: with two buttons clicking each other, the second one's levels add no
        // line.
        EXPECT_LE(Journal::Lines().size(), static_cast<size_t>(detail::kMaxWiredNesting)) << c.name;
    }
}

TEST_F(WiredEventTest, ATriggerRunsEveryEntryOfTheEventInOrderAndCanSetObjectsActive) {
    EventTrigger& trigger = button->Owner().AddComponent<EventTrigger>();
    SceneObject& hint = Create("Hint");
    trigger.AddCall(PointerEventKind::PointerDown, *journal, "Ping");
    // This entry is pushed by hand with an empty call list, so PointerDown calls sit in more than
    // one entry and a press has to run them all.
    trigger.entries.push_back({PointerEventKind::PointerDown, {}});
    Call& add = trigger.entries.back().calls.Add(*journal, "Add");
    add.argument = CallArgument::Int;
    add.intValue = 2;
    // The target is a scene object here, not a component. The fields of the call above are set
    // before this AddCall, which may grow the list of entries.
    Call& hide = trigger.AddCall(PointerEventKind::PointerUp, hint, "SetActive");
    hide.argument = CallArgument::Bool;
    hide.boolValue = false;
    // The press frame writes both journal lines; the release frame hides the hint.
    Tap({50, 50});
    EXPECT_THAT(Journal::Lines(), ElementsAre("Spawner:Ping", "Spawner:+2"));
    EXPECT_FALSE(hint.IsActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(WiredEventTest, WiredCallsCanSwitchTheInterfaceTheyLiveIn) {
    // A one-shot button that switches itself off, and a "back to top" button for a list.
    button->onClick.calls.Add(*journal, "Ping");
    // This call follows Ping, so the first tap still writes its line before the button goes off,
    // and the second tap finds it disabled. Two taps therefore leave one line.
    Call& off = button->onClick.calls.Add(*button, "SetInteractable");
    off.argument = CallArgument::Bool;
    off.boolValue = false;
    Tap({50, 50});
    Tap({50, 50});
    EXPECT_THAT(Journal::Lines(), ElementsAre("Spawner:Ping"));
    EXPECT_EQ(button->State(), ButtonState::Disabled);

    Image& view = MakeImage("List", *canvas, {300, 0, 200, 200});
    ScrollRect& list = view.Owner().AddComponent<ScrollRect>();
    // The content is 600 high in a view of 200 and both start at y 0, so the bottom edges meet and
    // 400 units stick out above. That is vertical position 0.
    RectTransform& content = MakeRect("Content", view, {0, 0, 200, 600});
    list.content = Ref<RectTransform>(content);
    ASSERT_NEAR(list.NormalizedPosition().y, 0, 1e-5f) << "scrolled to the bottom";
    Button& top = MakeImage("Top", *canvas, {600, 0, 100, 100}).Owner().AddComponent<Button>();
    Call& toTop = top.onClick.calls.Add(list, "SetVerticalNormalizedPosition");
    toTop.argument = CallArgument::Int;  // an int literal fits a float operation
    toTop.intValue = 1;
    Tap({650, 50});
    EXPECT_NEAR(list.NormalizedPosition().y, 1, 1e-5f);
    // Scrolling to the top moves the content down by those 400 units: its upper edge goes from 600
    // to 200, the top of the view.
    EXPECT_NEAR(content.CanvasRect().YMax(), 200, 1e-3f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---------------------------------------------------------------------------------------
// From data files

class WiredDataTest : public UiFixture {
protected:
    // The menu names Journal as a component type, so it is registered beside the engine's own
    // types, before a test first asks for the database.
    WiredDataTest() {
        Journal::Lines().clear();
        RegisterCoreTypes(types);
        RegisterDataTypes(types);
        RegisterUiTypes(types);
        types.Add<Journal>();
    }
    // The database is made on first use and takes the files over, which leaves files_ null from
    // then on.
    AssetDatabase& Db() {
        if (!db_) db_ = std::make_unique<AssetDatabase>(std::move(files_), types);
        return *db_;
    }
    void Put(std::string path, std::string text) {
        // Writing through the plain pointer works before and after the database has taken the
        // files. The saved menu below is put in after that point.
        filesView_->Set(std::move(path), std::move(text));
    }

    // Declared before the database that is built on it, so it is destroyed after it.
    TypeRegistry types;

private:
    std::unique_ptr<MemoryAssetFiles> files_ = std::make_unique<MemoryAssetFiles>();
    // Must stay below files_, since members are initialised in the order they are declared and
    // this one reads it.
    MemoryAssetFiles* filesView_ = files_.get();
    std::unique_ptr<AssetDatabase> db_;
};

// A menu whose button is wired entirely in data: it fades a panel, writes a label, pings
// a journal and hides a hint; a trigger on the same button notes the press.
constexpr const char* kMenu = R"({"kind": "template", "root": {"name": "Menu", "components": [
    {"type": "RectTransform"}, {"type": "Canvas"}], "children": [
  {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]},
  {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Tap"}]},
  {"name": "Log", "components": [{"type": "Journal"}]},
  {"name": "Hint", "components": [{"type": "RectTransform"}]},
  {"name": "Play", "components": [
    {"type": "RectTransform", "sizeDelta": [200, 100]},
    {"type": "Image"},
    {"type": "Button", "onClick": [
      {"target": {"object": "Panel", "component": "CanvasGroup"}, "operation": "SetAlpha",
       "argument": "Float", "floatValue": 0.25},
      {"target": {"object": "Label", "component": "Text"}, "operation": "SetText",
       "argument": "String", "stringValue": "Clicked"},
      {"target": {"object": "Log", "component": "Journal"}, "operation": "Ping"},
      {"object": {"object": "Hint"}, "operation": "SetActive", "argument": "Bool",
       "boolValue": false}]},
    {"type": "EventTrigger", "entries": [
      {"event": "PointerDown", "calls": [
        {"target": {"object": "Log", "component": "Journal"}, "operation": "Note",
         "argument": "String", "stringValue": "down"}]}]}]}]}})";

TEST_F(WiredDataTest, AButtonWiredInDataCallsItsTargetsWhenTapped) {
    // The file carries the ".template.json" ending, while LoadTemplate is given the path without
    // it.
    Put("templates/Menu.template.json", kMenu);
    std::vector<std::string> problems;
    const ObjectTemplate* menu = Db().LoadTemplate("templates/Menu", &problems);
    ASSERT_TRUE(menu) << ::testing::PrintToString(problems);
    SceneObject& root = Instantiate(GetWorld(), *menu);
    // The result of Find is used unchecked, so a path passed here has to exist in kMenu.
    const auto find = [&](std::string_view path) -> SceneObject& {
        return root.GetTransform().Find(path)->Owner();
    };

    // Press and Release are separate here instead of one Tap, so the journal can be read between
    // them: the trigger's note comes on the press, the onClick calls on the release.
    Press({400, 300});  // the button sits in the middle of the 800 x 600 screen
    EXPECT_THAT(Journal::Lines(), ElementsAre("Log:down"));
    Release({400, 300});
    EXPECT_THAT(Journal::Lines(), ElementsAre("Log:down", "Log:Ping"));
    EXPECT_FLOAT_EQ(find("Panel").GetComponent<CanvasGroup>()->alpha, 0.25f);
    EXPECT_EQ(find("Label").GetComponent<Text>()->text, "Clicked");
    EXPECT_FALSE(find("Hint").IsActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Saving writes the calls back in the form they were read.
    const SavedText saved = SaveTemplate(root);
    ASSERT_TRUE(saved.Ok()) << ::testing::PrintToString(saved.problems);
    EXPECT_THAT(saved.text, HasSubstr("\"onClick\""));
    EXPECT_THAT(saved.text, HasSubstr("\"SetAlpha\""));
    // The text goes under a new path and is loaded again, so the test also shows that the loader
    // accepts what saving wrote.
    Put("templates/Saved.template.json", saved.text);
    const ObjectTemplate* again = Db().LoadTemplate("templates/Saved", &problems);
    ASSERT_TRUE(again) << ::testing::PrintToString(problems);
}

TEST_F(WiredDataTest, BrokenCallsInInterfaceDataAreRefusedWithTheirPlace) {
    struct Case {
        const char* name;
        const char* component;  // the wired component, on the template's root
        // Text that must appear among the reported problems; mostly the place of the fault, such
        // as entries[0].calls[0].operation.
        const char* problem;
    };
    const Case cases[] = {
        {"unknown operation",
         R"({"type": "Button", "onClick": [{"target": {"object": "Log", "component": "Journal"},
             "operation": "Explode"}]})",
         "onClick[0].operation"},
        {"argument that does not fit",
         R"({"type": "Button", "onClick": [{"target": {"object": "Log", "component": "Journal"},
             "operation": "Add", "argument": "String", "stringValue": "two"}]})",
         "Journal.Add takes"},
        {"no target",
         R"({"type": "Button", "onClick": [{"operation": "Ping"}]})", "onClick[0].target"},
        {"trigger call to an unknown operation",
         R"({"type": "EventTrigger", "entries": [{"event": "PointerDown", "calls": [
             {"object": {"object": "Log"}, "operation": "Vanish"}]}]})",
         "entries[0].calls[0].operation"},
    };
    for (const Case& c : cases) {
        // The case's name becomes its path, so each row loads a file of its own.
        const std::string path = std::string("templates/") + c.name;
        // The component is spliced in after the Image, and the Log child with a Journal is there
        // in each row, so a target that names it can be found and the call itself is what gets
        // refused.
        Put(path + ".template.json",
            std::string(R"({"kind": "template", "root": {"name": "Menu", "components": [
                {"type": "RectTransform"}, {"type": "Image"}, )") +
                c.component + R"(], "children": [{"name": "Log", "components": [
                {"type": "Journal"}]}]}})");
        std::vector<std::string> problems;
        EXPECT_EQ(Db().LoadTemplate(path, &problems), nullptr) << c.name;
        // The list is printed as one string, so the match may be in any problem. Printing escapes
        // quotes, so an expected text should contain none.
        EXPECT_THAT(::testing::PrintToString(problems), HasSubstr(c.problem)) << c.name;
    }
}

TEST_F(WiredDataTest, ACloneCallsItsOwnObjectsAndKeepsNoCodeListeners) {
    Put("templates/Menu.template.json", kMenu);
    SceneObject& original = Instantiate(GetWorld(), *Db().LoadTemplate("templates/Menu"));
    Button& originalButton = *original.GetTransform().Find("Play")->Owner().GetComponent<Button>();
    int codeClicks = 0;
    originalButton.AddClickListener(HandlerKey{&codeClicks}, [&] { ++codeClicks; });

    // This copies the live object, not the template, so the original's code listener is there to
    // be left behind.
    SceneObject& clone = Instantiate(original);
    clone.SetName("Copy");
    // Find starts at the clone's root, so the same child name leads to the clone's own button.
    Button& cloneButton = *clone.GetTransform().Find("Play")->Owner().GetComponent<Button>();
    EXPECT_EQ(cloneButton.onClick.ListenerCount(), 0u);
    // The four are SetAlpha, SetText, Ping and SetActive from the menu's onClick.
    ASSERT_EQ(cloneButton.onClick.calls.Size(), 4u);
    // Clicked directly, because both menus occupy the same place on the screen and a tap could not
    // choose between them.
    cloneButton.Click();
    EXPECT_EQ(codeClicks, 0);
    EXPECT_EQ(clone.GetTransform().Find("Label")->Owner().GetComponent<Text>()->text, "Clicked");
    EXPECT_EQ(original.GetTransform().Find("Label")->Owner().GetComponent<Text>()->text, "Tap")
        << "the clone's calls were redirected to the clone's own objects";
}

}  // namespace
}  // namespace engine::testing
