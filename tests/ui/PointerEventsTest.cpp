#include "UiFixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PointerEventsTest : public UiFixture {
protected:
    // Attaches a recorder to the element's object and points it at the shared list; without that,
    // events of different elements could not be put in order.
    PointerRecorder& Record(Component& element) {
        PointerRecorder& r = element.Owner().AddComponent<PointerRecorder>();
        r.log = &events;
        return r;
    }

    std::vector<std::string> events;
};

TEST_F(PointerEventsTest, HitTestingPicksTheTopmostTargetAcrossSiblingsNestingAndCanvases) {
    // Back canvas (order 0): A under B (later sibling), B holds C; an invisible-to-the-pointer
    // D on top; a masked E whose rectangle reaches past its mask. Front canvas (order 5),
    // made first: F over part of A.
    Canvas& front = MakeCanvas("Front", 5);
    // The helper's rectangles are relative to the parent's lower-left corner, which is how C ends
    // up at 100 + 50 = 150.
    Canvas& back = MakeCanvas("Back", 0);
    MakeImage("A", back, {0, 0, 300, 300});
    Image& b = MakeImage("B", back, {100, 100, 300, 300});
    MakeImage("C", b, {50, 50, 50, 50});  // at 150..200 on screen
    MakeImage("D", back, {0, 0, 120, 120}).raycastTarget = false;
    RectTransform& mask = MakeRect("Mask", back, {500, 0, 100, 100});
    mask.Owner().AddComponent<RectMask>();
    MakeImage("E", mask, {0, 0, 200, 200});  // reaches 500..700, clipped to 500..600
    MakeImage("F", front, {0, 250, 50, 50});
    Image& hidden = MakeImage("Hidden", back, {0, 400, 100, 100});
    hidden.Owner().SetActive(false);
    Image& disabled = MakeImage("Disabled", back, {200, 400, 100, 100});
    disabled.SetEnabled(false);

    struct Case {
        Vector2 at;
        // "-" is what TopName answers when nothing is hit.
        const char* top;
    };
    const Case cases[] = {
        {{50, 50}, "A"},    // D is on top but ignores the pointer
        {{120, 120}, "B"},  // later sibling over earlier
        {{175, 175}, "C"},  // child over parent
        {{25, 275}, "F"},   // higher sort order, though made earlier
        {{550, 50}, "E"},   // inside the mask
        {{650, 50}, "-"},   // E's rectangle, but clipped away
        {{50, 450}, "-"},   // inactive object
        {{250, 450}, "-"},  // disabled graphic
        {{790, 590}, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(TopName(c.at), c.top) << c.at.x << "," << c.at.y;

    // Hits come topmost first. C at index 0 is already covered by the table, so the two beneath it
    // are checked here.
    const auto all = Ui().RaycastAll({175, 175});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].graphic->Owner().Name(), "B");
    EXPECT_EQ(all[2].graphic->Owner().Name(), "A");

    // Equal sort orders: the canvas enabled later is on top.
    Canvas& late = MakeCanvas("Late", 0);
    MakeImage("G", late, {0, 0, 300, 300});
    EXPECT_EQ(TopName({50, 50}), "G");
    // This puts Front below both canvases at 0. F loses the point it won before, which shows that
    // a changed order counts in the next query.
    front.sortOrder = -1;
    EXPECT_EQ(TopName({25, 275}), "G");
}

TEST_F(PointerEventsTest, AClickNeedsTheReleaseOverThePressedTarget) {
    Canvas& canvas = MakeCanvas();
    Record(MakeImage("A", canvas, {0, 0, 100, 100}));
    Record(MakeImage("B", canvas, {200, 0, 100, 100}));
    struct Case {
        const char* name;
        std::vector<Vector2> path;  // press at the first point, release at the last
        std::vector<std::string> expected;
    };
    // The handler that took the press gets the Up even when the pointer has left it, but a Click
    // needs the release over it. Lifting the finger also ends the hover, hence the closing Exit.
    // The point (150, 50) lies between A and B, so in the last case A sees the pointer arrive and
    // leave but no press.
    const Case cases[] = {
        {"tap", {{50, 50}, {50, 50}}, {"A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}},
        {"released elsewhere",
         {{50, 50}, {250, 50}},
         {"A:Enter", "A:Down", "A:Exit", "B:Enter", "A:Up", "B:Exit"}},
        {"out and back",
         {{50, 50}, {250, 50}, {60, 50}},
         {"A:Enter", "A:Down", "A:Exit", "B:Enter", "B:Exit", "A:Enter", "A:Up", "A:Click",
          "A:Exit"}},
        {"pressed on nothing", {{150, 50}, {50, 50}}, {"A:Enter", "A:Exit"}},
    };
    for (const Case& c : cases) {
        events.clear();
        Press(c.path.front());
        // Visits just the points between the first and the last; a path of two points has none.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Hold(c.path[i]);
        Release(c.path.back());
        EXPECT_EQ(events, c.expected) << c.name;
    }
}

TEST_F(PointerEventsTest, ClicksOnAChildReachTheNearestHandlerAbove) {
    Canvas& canvas = MakeCanvas();
    Image& button = MakeImage("Button", canvas, {0, 0, 200, 100});
    Button& b = button.Owner().AddComponent<Button>();
    int clicks = 0;
    b.AddClickListener(HandlerKey{&clicks}, [&] { ++clicks; });
    // The label covers the middle of the button and takes the hit at (100, 50). It has no click
    // handler, so the click must climb to the button while the object under the pointer is still
    // the label.
    Text& label = MakeRect("Label", button, {10, 10, 180, 80}).Owner().AddComponent<Text>();
    label.text = "Play";
    Tap({100, 50});
    EXPECT_EQ(Ui().ObjectUnderPointer(), &label.Owner());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, DragsBeginPastTheThresholdAndTheirDeltasAddUp) {
    Canvas& canvas = MakeCanvas();
    Image& handle = MakeImage("Handle", canvas, {0, 0, 400, 400});
    DragRecorder& drag = handle.Owner().AddComponent<DragRecorder>();
    Record(handle);

    Press({100, 100});
    Hold({105, 100});  // under the 10 px threshold
    EXPECT_TRUE(drag.entries.empty());
    // 12 px from the press, so the drag begins here. Its first delta counts from the press point,
    // not from the hold at 105, so no movement is lost.
    Hold({112, 100});
    Hold({120, 105});
    Hold({120, 105});     // did not move: no drag event
    Release({125, 105});  // moved since the last frame: a last Drag, then the End
    ASSERT_EQ(drag.entries.size(), 4u);
    EXPECT_EQ(drag.entries[0].kind, "Begin");
    EXPECT_EQ(drag.entries[0].delta, (Vector2{12, 0}));
    EXPECT_EQ(drag.entries[1].kind, "Drag");
    EXPECT_EQ(drag.entries[1].delta, (Vector2{8, 5}));
    EXPECT_EQ(drag.entries[2].kind, "Drag");
    EXPECT_EQ(drag.entries[2].delta, (Vector2{5, 0}));
    EXPECT_EQ(drag.entries[3].kind, "End");
    EXPECT_EQ(drag.entries[3].position, (Vector2{125, 105}));
    EXPECT_EQ(drag.entries[3].pressPosition, (Vector2{100, 100}));
    Vector2 sum;
    for (const auto& e : drag.entries) sum += e.delta;
    // The deltas 12, 8 and 5 add up to 25, and 0, 5 and 0 to 5: exactly release minus press. A
    // handler that sums them stays under the finger.
    EXPECT_EQ(sum, (Vector2{25, 5}));
    EXPECT_THAT(events, ElementsAre("Handle:Enter", "Handle:Down", "Handle:Up", "Handle:Exit"))
        << "a drag cancels the click";

    // A wider threshold keeps the same movement a click.
    Ui().SetDragThreshold(40);
    drag.entries.clear();
    events.clear();
    Press({100, 100});
    // The distance is about 25.5 px, past the old threshold but short of 40.
    Hold({125, 105});
    Release({125, 105});
    EXPECT_TRUE(drag.entries.empty());
    EXPECT_THAT(events, ElementsAre("Handle:Enter", "Handle:Down", "Handle:Up", "Handle:Click",
                                    "Handle:Exit"));
}

TEST_F(PointerEventsTest, DragsGoToTheNearestDragHandlerAboveThePress) {
    Canvas& canvas = MakeCanvas();
    Image& list = MakeImage("List", canvas, {0, 0, 400, 400});
    DragRecorder& drag = list.Owner().AddComponent<DragRecorder>();
    // Item lies over List's corner, so the press lands on Item and the search for a drag handler
    // goes up to List.
    Image& item = MakeImage("Item", list, {0, 0, 100, 100});
    Record(item);
    Press({50, 50});
    Hold({50, 80});
    Release({50, 80});
    ASSERT_EQ(drag.entries.size(), 2u);
    EXPECT_EQ(drag.entries[0].kind, "Begin");
    // Item keeps its Down and Up although the drag went to its parent; it loses the Click.
    EXPECT_THAT(events, ElementsAre("Item:Enter", "Item:Down", "Item:Up", "Item:Exit"));
}

TEST_F(PointerEventsTest, ADragWhoseHandlerIsDestroyedEndsQuietlyAndTheNextOneWorks) {
    // A dragged card removed mid-drag (dropped into a bin by game code, say).
    const std::pair<const char*, bool> cases[] = {{"at once", true}, {"at the frame end", false}};
    for (const auto& [name, immediate] : cases) {
        // Each round builds its own canvas and destroys it at the end, so objects of the first
        // case cannot catch the pointer in the second.
        Canvas& canvas = MakeCanvas();
        Image& card = MakeImage("Card", canvas, {0, 0, 100, 100});
        card.Owner().AddComponent<DragRecorder>();
        Image& other = MakeImage("Other", canvas, {200, 0, 100, 100});
        DragRecorder& otherDrag = other.Owner().AddComponent<DragRecorder>();

        Press({50, 50});
        Hold({50, 80});
        if (immediate)
            GetWorld().DestroyImmediate(card.Owner());
        else
            GetWorld().Destroy(card.Owner());
        // The drag has lost its handler, and the remaining moves and the release must not be
        // handed to Other just because the pointer passes over it.
        Hold({60, 90});
        Hold({250, 90});  // now over the other element, which did not take this press
        Release({250, 90});
        EXPECT_TRUE(otherDrag.entries.empty()) << name;

        // A fresh press shows that nothing of the broken drag was left behind. Begin carries 70 -
        // 50 = 20, the release adds a last Drag of 5, and End makes three.
        Press({250, 50});
        Hold({250, 70});
        Release({250, 75});
        ASSERT_EQ(otherDrag.entries.size(), 3u) << name;
        EXPECT_EQ(otherDrag.entries[0].kind, "Begin") << name;
        EXPECT_EQ(otherDrag.entries[0].delta, (Vector2{0, 20})) << name;
        EXPECT_EQ(otherDrag.entries[2].kind, "End") << name;
        GetWorld().DestroyImmediate(canvas.Owner());
    }
}

TEST_F(PointerEventsTest, EnterAndExitFollowTheHoveredAncestry) {
    Canvas& canvas = MakeCanvas();
    Image& panel = MakeImage("Panel", canvas, {0, 0, 400, 400});
    Image& icon = MakeImage("Icon", panel, {0, 0, 100, 100});
    Record(panel);
    Record(icon);
    Hover({50, 50});
    // Entering goes from the outermost ancestor inwards.
    EXPECT_THAT(events, ElementsAre("Panel:Enter", "Icon:Enter"));
    events.clear();
    Hover({200, 200});
    // The pointer is still within Panel, so leaving its child gives Panel neither an Exit nor a
    // second Enter.
    EXPECT_THAT(events, ElementsAre("Icon:Exit"));
    events.clear();
    Hover({600, 500});
    EXPECT_THAT(events, ElementsAre("Panel:Exit"));
    events.clear();
    // Moving from one empty spot to another changes nothing, so no event is sent.
    Hover({700, 500});
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(PointerEventsTest, IsPointerOverUiReportsWhatCatchesThePointer) {
    Canvas& canvas = MakeCanvas();
    MakeImage("Solid", canvas, {0, 0, 100, 100});
    // The image is active, but it is not a target for the pointer, so a press on it counts as
    // being off the UI.
    MakeImage("Ghost", canvas, {200, 0, 100, 100}).raycastTarget = false;
    Press({50, 50});
    EXPECT_TRUE(Ui().IsPointerOverUI());
    Release({50, 50});
    Press({250, 50});
    EXPECT_FALSE(Ui().IsPointerOverUI());
    Release({250, 50});
    StepFrames(1);  // nothing touches the screen
    EXPECT_FALSE(Ui().IsPointerOverUI());
    EXPECT_EQ(Ui().ObjectUnderPointer(), nullptr);
}

TEST_F(PointerEventsTest, APressIsTheInterfacesOnlyWhenItLandsOnSomethingThatAnswersIt) {
    Canvas& canvas = MakeCanvas();
    Record(MakeImage("Button", canvas, {0, 0, 100, 100}));
    MakeImage("Label", canvas, {200, 0, 100, 100});  // a target nobody answers
    Image& scrolled = MakeImage("Scroll", canvas, {400, 0, 100, 100});
    scrolled.Owner().AddComponent<DragRecorder>();
    Image& locked = MakeImage("Locked", canvas, {600, 0, 100, 100});
    Record(locked);
    locked.Owner().AddComponent<CanvasGroup>().interactable = false;
    int heard = 0;
    Ui().SetPressTakenListener([&heard] { ++heard; });
    const struct {
        const char* name;
        Vector2 at;
        bool taken;
    } cases[] = {
        {"a press handler", {50, 50}, true},   {"a label", {250, 50}, false},
        {"a drag handler", {450, 50}, true},   {"a locked group", {650, 50}, false},
        {"empty screen", {50, 400}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard = 0;
        Press(c.at);
        EXPECT_EQ(Ui().TookPress(), c.taken);
        EXPECT_EQ(heard, c.taken ? 1 : 0);
        Hold(c.at);
        EXPECT_FALSE(Ui().TookPress());  // said once, in the frame the press began
        Release(c.at);
        EXPECT_EQ(heard, c.taken ? 1 : 0);
    }
}

TEST_F(PointerEventsTest, AMissedReleaseStillEndsThePress) {
    Canvas& canvas = MakeCanvas();
    Record(MakeImage("A", canvas, {0, 0, 100, 100}));
    Press({50, 50});
    // Neither held nor released: the up was lost, and where the finger lifted is unknown,
    // so the press ends without a click.
    Pointer({false, false, false, {50, 50}, false});
    // Exit comes before Up, the reverse of a normal tap: the pointer is treated as gone from A
    // before the press is closed, so there is no Click.
    EXPECT_THAT(events, ElementsAre("A:Enter", "A:Down", "A:Exit", "A:Up"));
    events.clear();
    Press({50, 50});
    Press({50, 50});  // a second down without an up between
    // The second down closes the first press as a release in place, with its Click, and then
    // starts a new one. The pointer did not leave A, so there is no second Enter.
    EXPECT_THAT(events, ElementsAre("A:Enter", "A:Down", "A:Up", "A:Click", "A:Down"));
}

// Destroys its own object from inside the press event. The object is gone when DestroyImmediate
// returns, so nothing may follow that call in the handler. It also takes releases, so that a later
// call on the destroyed handler would fail the test.
class SelfDestroyer : public Component, public PointerDownHandler, public PointerUpHandler {
    WHIRL_TYPE(SelfDestroyer, Component)

public:
    static void Describe(TypeBuilder<SelfDestroyer>&) {}
    void OnPointerDown(const PointerEventData&) override { GetWorld().DestroyImmediate(Owner()); }
    void OnPointerUp(const PointerEventData&) override {
        ADD_FAILURE() << "destroyed handler called";
    }
};

TEST_F(PointerEventsTest, AHandlerMayDestroyItsObjectDuringTheEvent) {
    Canvas& canvas = MakeCanvas();
    MakeImage("Doomed", canvas, {0, 0, 100, 100}).Owner().AddComponent<SelfDestroyer>();
    Press({50, 50});
    // The press had a target that no longer exists, and the release has to cope with that.
    Release({50, 50});
    EXPECT_EQ(TopName({50, 50}), "-");
}

TEST_F(PointerEventsTest, ButtonsTintTheirGraphicByState) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage("Button", canvas, {0, 0, 100, 100}, Color{0.2f, 0.4f, 0.8f, 1});
    Button& button = image.Owner().AddComponent<Button>();
    // With no fade the tint jumps to its new value, so each state can be compared right after the
    // input that caused it.
    button.fadeDuration = 0;
    button.highlightedColor = Color{0.9f, 0.9f, 0.9f, 1};
    StepFrames(1);
    EXPECT_EQ(button.State(), ButtonState::Normal);
    EXPECT_EQ(image.Tint(), button.normalColor);
    Hover({50, 50});
    EXPECT_EQ(button.State(), ButtonState::Highlighted);
    EXPECT_EQ(image.Tint(), button.highlightedColor);
    Press({50, 50});
    EXPECT_EQ(button.State(), ButtonState::Pressed);
    const UiDrawList& list = Ui().BuildDrawList();
    // What is drawn is the image's own colour multiplied by the tint; the button changes the tint
    // alone.
    EXPECT_EQ(list.quads.back().color, image.color * button.pressedColor);
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.8f, 1}))
        << "the tint leaves the colour field alone";
    Hold({300, 300});
    EXPECT_EQ(button.State(), ButtonState::Normal) << "held but no longer over it";
    Release({300, 300});
    // Changed between inputs, so a frame must pass before the button takes on its disabled tint.
    button.interactable = false;
    StepFrames(1);
    EXPECT_EQ(image.Tint(), button.disabledColor);

    button.interactable = true;
    button.fadeDuration = 0.1f;  // 6 frames of 1/60 s to cross the whole range
    Hover({50, 50});
    // The fade starts from the disabled tint, and the frame of the hover covers just a part of the
    // way.
    EXPECT_NE(image.Tint(), button.highlightedColor);
    // Six more frames are enough even for a channel that has to go from 0 to 1.
    StepFrames(6);
    EXPECT_EQ(image.Tint(), button.highlightedColor);
}

}  // namespace
}  // namespace engine::testing
