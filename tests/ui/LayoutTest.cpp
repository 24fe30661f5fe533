/*
 * Checks how layout groups, size fitters and text measurement turn a tree into rectangles. Layout
 * is reached in two ways: a forced rebuild of one subtree, which must be complete when the call
 * returns, and stepping a frame, which lets the system do it. Expected positions are in canvas
 * units with y growing upwards, so a vertical list is followed from its top edge down. Text sizes
 * are compared with the font's own measurements instead of fixed numbers.
 */
#include "UiFixture.hpp"

namespace engine::testing {
namespace {

class LayoutTest : public UiFixture {
protected:
    // The base fixture is constructed before the members, so MakeCanvas can already be used to
    // bind this reference.
    LayoutTest() : canvas(MakeCanvas()) {}

    // Adds the RectTransform first and then the Text, going back through Owner() to reach the
    // object. The size of 20 is the one the LineHeight and MeasureWidth checks use. No rectangle
    // is set, since layout is expected to give one.
    Text& AddText(RectTransform& parent, std::string name, std::string content) {
        Text& text = Create(std::move(name), &parent.GetTransform())
                         .AddComponent<RectTransform>()
                         .Owner()
                         .AddComponent<Text>();
        text.text = std::move(content);
        text.fontSize = 20;
        return text;
    }

    Canvas& canvas;
};

TEST_F(LayoutTest, AVerticalListSizesToItsWrappedTextAtOnce) {
    RectTransform& list = Create("List", &canvas.GetTransform()).AddComponent<RectTransform>();
    // Anchors and pivot at the parent's top-left fix the top edge at 600 - 50 = 550 and the left
    // edge at 100, whatever height the list gets.
    list.anchorMin = list.anchorMax = list.pivot = {0, 1};
    list.anchoredPosition = {100, -50};
    list.sizeDelta = {300, 0};
    VerticalLayoutGroup& group = list.Owner().AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 10, 10, 10};
    group.spacing = 5;
    // Children are stretched to the list's width less the padding, 300 - 20 = 280, and take the
    // height their text needs at that width.
    group.controlChildWidth = group.childForceExpandWidth = group.controlChildHeight = true;
    list.Owner().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    Text* texts[] = {
        &AddText(list, "First", "Short"),
        &AddText(list, "Second", "A much longer line of text that has to wrap inside the list"),
        &AddText(list, "Third", "Third")};
    // An inactive child must add neither its height nor another gap of 5.
    Text& skipped = AddText(list, "Skipped", "not laid out");
    skipped.Owner().SetActive(false);

    LayoutRebuilder::ForceRebuildLayoutImmediate(list);

    // Top and bottom padding plus the two gaps between three texts; the loop adds the text
    // heights.
    float expectedHeight = 10 + 10 + 2 * 5;
    float top = 550 - 10;  // the list's top edge (600 - 50) less the padding
    for (Text* t : texts) {
        // The wrapped height depends on the width, so a single rebuild has to settle widths before
        // it measures heights.
        const float h = MeasureText(t->text, t->Settings(), 280).y;
        expectedHeight += h;
        const UiRect r = t->GetRectTransform()->CanvasRect();
        EXPECT_FLOAT_EQ(r.width, 280) << t->Owner().Name();
        EXPECT_NEAR(r.height, h, 1e-3f) << t->Owner().Name();
        EXPECT_NEAR(r.XMin(), 110, 1e-3f) << t->Owner().Name();
        EXPECT_NEAR(r.YMax(), top, 1e-3f) << t->Owner().Name();
        // The next text starts one spacing below the bottom of this one.
        top = r.YMin() - 5;
    }
    const float lineHeight = UiFonts::Get(FontStyle::Regular).LineHeight(20);
    // One and a half lines is more than a single line can reach, with room for rounding.
    EXPECT_GT(texts[1]->GetRectTransform()->Rect().height, 1.5f * lineHeight)
        << "the long text wrapped";
    EXPECT_NEAR(list.Rect().height, expectedHeight, 1e-3f);
    EXPECT_NEAR(list.CanvasRect().YMax(), 550, 1e-3f) << "grown downwards from its top pivot";

    // A new line shows in the measured height inside the same call, no frame needed.
    texts[0]->text = "Short\nand a second line";
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_NEAR(list.Rect().height, expectedHeight + lineHeight, 1e-2f);
}

TEST_F(LayoutTest, AHorizontalRowAlignsAndSharesSpareSpace) {
    RectTransform& row = MakeRect("Row", canvas, {0, 0, 500, 100});
    HorizontalLayoutGroup& group = row.Owner().AddComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    group.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& a = MakeRect("A", row, {0, 0, 50, 40});
    RectTransform& b = MakeRect("B", row, {0, 0, 100, 40});
    RectTransform& c = MakeRect("C", row, {0, 0, 50, 40});
    RectTransform& free = MakeRect("Free", row, {7, 7, 20, 20});
    free.Owner().AddComponent<LayoutElement>().ignoreLayout = true;

    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // 220 of content in 500: 140 spare on each side, and centred vertically.
    EXPECT_EQ(a.CanvasRect().Min(), (Vector2{140, 30}));
    // Each start is the previous start plus width plus spacing: 140 + 50 + 10 = 200, then 200 +
    // 100 + 10 = 310. Vertically, (100 - 40) / 2 = 30.
    EXPECT_EQ(b.CanvasRect().Min(), (Vector2{200, 30}));
    EXPECT_EQ(c.CanvasRect().Min(), (Vector2{310, 30}));
    EXPECT_EQ(free.CanvasRect().Min(), (Vector2{7, 7})) << "ignored by the group";
    // 50 + 100 + 50 and two gaps of 10; the ignored child adds neither width nor a gap.
    EXPECT_FLOAT_EQ(LayoutRebuilder::PreferredSize(row, UiAxis::Horizontal), 220);

    // Controlled widths take the spare space in proportion to their flexible share.
    group.controlChildWidth = group.childForceExpandWidth = true;
    // B asks for two shares, while A and C get one each from the forced expansion. The gaps take
    // 20 of the 500, and the remaining 480 comes out as 120, 240 and 120.
    b.Owner().AddComponent<LayoutElement>().flexibleWidth = 2;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    EXPECT_FLOAT_EQ(a.Rect().width, 120);
    EXPECT_FLOAT_EQ(b.Rect().width, 240);
    EXPECT_FLOAT_EQ(c.Rect().width, 120);
    EXPECT_FLOAT_EQ(c.CanvasRect().XMax(), 500);
}

TEST_F(LayoutTest, AHiddenButtonLeavesNoGapAndTheShownOnesStayCentred) {
    // The game-over row: Replay and Next, with Next hidden after a lost level.
    struct Case {
        const char* name;
        bool forceExpand;
        bool nextShown;
        // Expected left edges on the canvas; nextX is not read when Next is hidden.
        float replayX, nextX;
    };
    // The row starts at 100 and is 600 wide. Both buttons need 200 + 40 + 200 = 440, so they start
    // at 100 + 80 = 180; one alone starts at 100 + 200 = 300. Expanded slots are (600 - 40) / 2 =
    // 280 wide with the button centred in each, giving 100 + 40 = 140 and 420 + 40 = 460.
    const Case cases[] = {
        {"both shown", false, true, 180, 420},
        {"next hidden", false, false, 300, 0},
        {"both shown, slots expanded", true, true, 140, 460},
        {"next hidden, slot expanded", true, false, 300, 0},
    };
    RectTransform& row = MakeRect("Buttons", canvas, {100, 200, 600, 100});
    HorizontalLayoutGroup& group = row.Owner().AddComponent<HorizontalLayoutGroup>();
    group.spacing = 40;
    group.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& replay = MakeRect("Replay", row, {0, 0, 200, 84});
    RectTransform& next = MakeRect("Next", row, {0, 0, 200, 84});
    // The same row serves each case, so both switches are set every time round and Next is shown
    // again after being hidden.
    for (const Case& c : cases) {
        group.childForceExpandWidth = c.forceExpand;
        next.Owner().SetActive(c.nextShown);
        StepFrames(1);  // laid out by the system's own pass, as in the game
        // The height is centred too: 200 + (100 - 84) / 2 = 208.
        EXPECT_EQ(replay.CanvasRect().Min(), (Vector2{c.replayX, 208})) << c.name;
        if (c.nextShown) {
            EXPECT_EQ(next.CanvasRect().Min(), (Vector2{c.nextX, 208})) << c.name;
        }
        EXPECT_FLOAT_EQ(LayoutRebuilder::PreferredSize(row, UiAxis::Horizontal),
                        c.nextShown ? 440 : 200)
            << c.name << ": a fitter on the row would shrink it too";
    }
}

TEST_F(LayoutTest, AFitterSizesATextToItsContent) {
    // At 10 units high the holder is smaller than a line of size 20 text, so a label that took its
    // size from the parent would fail below.
    RectTransform& holder = MakeRect("Holder", canvas, {0, 0, 10, 10});
    Text& label = AddText(holder, "Label", "Fit me");
    // Without wrapping the preferred width is that of the whole string, and the height is one
    // line.
    label.wrap = false;
    ContentSizeFitter& fitter = label.Owner().AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = FitMode::PreferredSize;
    StepFrames(1);  // the system lays out every canvas each frame
    const Vector2 size = label.GetRectTransform()->Rect().Size();
    EXPECT_NEAR(size.x, UiFonts::Get(FontStyle::Regular).MeasureWidth("Fit me", 20), 1e-3f);
    EXPECT_NEAR(size.y, UiFonts::Get(FontStyle::Regular).LineHeight(20), 1e-3f);
}

}  // namespace
}  // namespace engine::testing
