#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"
#include "template/ui/RecycleListView.hpp"

namespace Mirefold {
namespace {

using Data = RecycleListView::Data;

// Entries are ints; even ones are shown by one template, odd ones by another, each with
// its own fixed height.
struct ParityHandler : RecycleListView::IHandler {
    engine::SceneObject* even = nullptr;
    engine::SceneObject* odd = nullptr;
    // A log of UpdateView calls, not the rows visible now: an entry updated twice appears twice.
    std::vector<int> shown;
    std::vector<engine::SceneObject*> holdersOf;  // parallel to `shown`

    // The data pointer leads to an int in the fixture's values, which has to stay in place for as
    // long as the list holds the entry.
    engine::SceneObject& GetPrefab(Data data) override {
        return *static_cast<const int*>(data) % 2 == 0 ? *even : *odd;
    }
    void UpdateView(Data data, engine::SceneObject& holder) override {
        shown.push_back(*static_cast<const int*>(data));
        holdersOf.push_back(&holder);
    }
};

// Records the drags passed on by the list.
struct DragRecorder : engine::DragHandler {
    std::vector<engine::PointerEventKind> got;
    void OnBeginDrag(const engine::PointerEventData&) override {
        got.push_back(engine::PointerEventKind::BeginDrag);
    }
    void OnDrag(const engine::PointerEventData&) override {
        got.push_back(engine::PointerEventKind::Drag);
    }
    void OnEndDrag(const engine::PointerEventData&) override {
        got.push_back(engine::PointerEventKind::EndDrag);
    }
};

engine::PointerEventData Moved(float x, float y) {
    engine::PointerEventData e;
    e.delta = {x, y};
    return e;
}

// A list 100 units high; templates inactive outside it.
class RecycleListViewTest : public engine::testing::WorldFixture {
protected:
    static constexpr float kView = 100;
    engine::SceneObject& listObject = Create("List");
    RecycleListView* list = nullptr;
    ParityHandler handler;
    std::vector<int> values;

    engine::SceneObject& MakeTemplate(const char* name, float height) {
        engine::SceneObject& t = Create(name);
        t.AddComponent<engine::RectTransform>().sizeDelta = {200, height};
        t.SetActive(false);
        return t;
    }

    void Make(int count, float evenHeight = 20, float oddHeight = 20) {
        handler.even = &MakeTemplate("Even", evenHeight);
        handler.odd = &MakeTemplate("Odd", oddHeight);
        listObject.AddComponent<engine::RectTransform>().sizeDelta = {200, kView};
        list = &listObject.AddComponent<RecycleListView>();
        list->Init(handler);
        // The vector gets its full size before DataOf takes addresses; growing it later could move
        // the ints and leave the list with dangling pointers.
        values.resize(static_cast<size_t>(count));
        std::iota(values.begin(), values.end(), 0);
        list->AppendData(DataOf(0, count));
    }
    std::vector<Data> DataOf(int from, int to) {
        std::vector<Data> data;
        for (int i = from; i < to; ++i) data.push_back(&values[static_cast<size_t>(i)]);
        return data;
    }
    // One whole gesture with the same delta in all three events. The list moves by dy once, not
    // once per event, and the same delta sets the speed at which it coasts after the release.
    void Drag(float dy, float dx = 0) {
        list->OnBeginDrag(Moved(dx, dy));
        list->OnDrag(Moved(dx, dy));
        list->OnEndDrag(Moved(dx, dy));
    }
    // The value is the list's position minus the entry's localPos, so it is negative below the top
    // of the view. The entry must have a holder at the time of the call.
    float HolderY(int entry) const { return list->Item(entry).rectTf->anchoredPosition.y; }
    // Pooled holders are counted too, because they stay children of the list while inactive. The
    // templates are created outside it and are not.
    int Children() const { return listObject.GetTransform().ChildCount(); }
};

TEST_F(RecycleListViewTest, OnlyEntriesInViewGetHoldersAndUnseenOnesTakeOneUnit) {
    Make(200);
    StepFrames(1);
    // Entries 0..4 start at 0, 21, 42, 63, 84; entry 5 at 105 is below the view.
    EXPECT_THAT(handler.shown, ::testing::ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(list->GetAllView().size(), 5u);
    EXPECT_FLOAT_EQ(list->Item(4).height, 20);
    EXPECT_FLOAT_EQ(HolderY(2), -42);
    EXPECT_FLOAT_EQ(list->Item(5).localPos, 105);
    EXPECT_FLOAT_EQ(list->Item(5).height, 0);
    EXPECT_FLOAT_EQ(list->Item(199).localPos, 105 + 194);  // the rest: 1 unit each
}

TEST_F(RecycleListViewTest, ARecycledHolderServesALaterEntryOfTheSameTemplate) {
    Make(200, 20, 30);
    StepFrames(1);
    // The release comes after the loop, so no coasting adds to the 40 units of each pass.
    for (int i = 0; i < 60; ++i) {
        list->OnBeginDrag(Moved(0, 40));
        list->OnDrag(Moved(0, 40));
        StepFrames(1);
    }
    list->OnEndDrag(Moved(0, 40));
    // 2400 units scrolled through; never more holders than fit in the view at once.
    EXPECT_LE(Children(), 2 + 12);
    EXPECT_GT(handler.shown.size(), 60u);
    // A logged holder may serve another entry by now, but its height still tells its template: 20
    // for even, 30 for odd. A holder reused across templates would therefore show up here.
    for (size_t i = 0; i < handler.shown.size(); ++i) {
        const float expected = handler.shown[i] % 2 == 0 ? 20 : 30;
        EXPECT_FLOAT_EQ(handler.holdersOf[i]->GetComponent<engine::RectTransform>()->Size().y,
                        expected)
            << "entry " << handler.shown[i] << " got a holder of the other template";
    }
    for (engine::SceneObject* view : list->GetAllView()) EXPECT_TRUE(view->IsActiveSelf());
}

TEST_F(RecycleListViewTest, ClearDataPoolsEveryHolderAndNewDataReusesThem) {
    Make(20);
    StepFrames(1);
    // Comparing this count with the one after the refill proves the reuse: ClearData deactivates
    // holders instead of destroying them, and the second fill must create none.
    const int made = Children();
    const std::vector<engine::SceneObject*> views = list->GetAllView();
    list->ClearData();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->Position(), 0);
    for (engine::SceneObject* view : views) EXPECT_FALSE(view->IsActiveSelf());
    list->AppendData(DataOf(0, 20));
    StepFrames(1);
    EXPECT_EQ(Children(), made);
    EXPECT_EQ(list->GetAllView().size(), views.size());
}

TEST_F(RecycleListViewTest, AnEntryAboveTheFirstVisibleGrowsUpwardAndTheViewStays) {
    Make(200);
    list->SetPositionTO(&values[10]);  // ten unseen entries above: position 10
    EXPECT_FLOAT_EQ(list->Position(), 10);
    StepFrames(1);
    // Entry 9 touches the view's top, is measured at 20 and pushes the position up by it.
    EXPECT_FLOAT_EQ(list->Position(), 30);
    EXPECT_FLOAT_EQ(HolderY(10), 0);
    // Entry 9 starts at 9 and the position is now 30, so its holder stands at 30 - 9 = 21, just
    // above the view's top.
    EXPECT_FLOAT_EQ(HolderY(9), 21);
    EXPECT_EQ(list->LastFirstItemInVP(), 9);
}

struct CoastCase {
    float startPosition;
    float lastDrag;
    std::vector<float> steps;  // movement on each frame after the release
};

// A last drag of 10 leaves 9 units for the first frame, then 8, and so on. The speed stops at 0
// instead of changing sign: 1.5 gives one step of 0.5, and 0.5 gives none.
TEST_F(RecycleListViewTest, ReleaseCoastsLosingOneUnitPerFrameAtSixtyFrames) {
    const std::vector<CoastCase> cases = {
        {0, 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}},  // 45 units in all
        {200, -10, {-9, -8, -7, -6, -5, -4, -3, -2, -1, 0}},
        {0, 1.5f, {0.5f, 0, 0}},
        {0, 0.5f, {0, 0}},
    };
    Make(1000, 0, 0);  // zero-height holders: nothing is re-measured while coasting
    for (const CoastCase& c : cases) {
        list->ClearData();
        list->AppendData(DataOf(0, 1000));
        // With zero heights the 1000 gaps alone make 1000 units to scroll. The upward case starts
        // at 200 and comes to rest at 200 - 10 - 45 = 145, so neither end of the list cuts the
        // coast short.
        list->SetPosition(c.startPosition);
        StepFrames(1);
        Drag(c.lastDrag);
        std::vector<float> steps;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const float before = list->Position();
            StepFrames(1);
            steps.push_back(list->Position() - before);
        }
        EXPECT_THAT(steps, ::testing::Pointwise(::testing::FloatNear(1e-3f), c.steps))
            << "last drag " << c.lastDrag;
    }
}

struct EndCase {
    const char* name;
    int entries;
    float drag;
    float expectedPosition;
};

TEST_F(RecycleListViewTest, ScrollingStopsAtTheTopAndWithTheLastEntryAtTheBottom) {
    const std::vector<EndCase> cases = {
        {"past the top", 10, -50, 0},
        {"all fit", 3, 40, 0},                  // 63 units of content
        {"past the end", 10, 30, 210 - kView},  // ten entries of 21
        {"in one jump beyond the content", 10, 5000, 210 - kView},
    };
    Make(10);
    for (const EndCase& c : cases) {
        list->ClearData();
        list->AppendData(DataOf(0, c.entries));
        // Measure every entry first by walking down the list.
        for (int i = 0; i < 10; ++i) {
            // Entry i starts at i * 21 once those above it are measured. Without this walk the
            // unseen entries would count one unit each and the end of the list would come too
            // early.
            list->SetPosition(static_cast<float>(i) * 21);
            StepFrames(1);
        }
        // From 100 a drag of 30 asks for 130, past the limit of 210 - 100 = 110. With three
        // entries 100 is already out of range, and the frames bring the list back to 0.
        list->SetPosition(c.drag < 0 ? 0 : 100);
        StepFrames(1);
        Drag(c.drag);
        StepFrames(60);
        EXPECT_FLOAT_EQ(list->Position(), c.expectedPosition) << c.name;
        // At a loss of one unit per frame a drag of 5000 would coast far longer than 60 frames, so
        // reaching the end has to cancel the speed itself.
        EXPECT_EQ(list->EndDragVelocity(), 0) << c.name;
    }
}

struct DirectionCase {
    const char* name;
    float degreesFromVertical;
    bool owned;
};

// The nearest cases, 45 and 70 degrees, lie on either side of the limit and not on it. A drag the
// list does not own leaves its position alone, and is passed on only while emitDragEvents is set.
TEST_F(RecycleListViewTest, DragsWithinSixtyDegreesOfVerticalBelongToTheList) {
    const std::vector<DirectionCase> cases = {
        {"straight up", 0, true},  {"straight down", 180, true}, {"45 degrees", 45, true},
        {"70 degrees", 70, false}, {"sideways", 90, false},
    };
    Make(200);
    StepFrames(1);
    for (bool emit : {true, false}) {
        for (const DirectionCase& c : cases) {
            DragRecorder receiver;
            list->emitDragEvents = emit;
            list->beginDragHandler = list->dragHandler = list->endDragHandler = &receiver;
            // No frame runs inside these loops, so the position read below holds the drag alone,
            // without coasting.
            list->SetPosition(50);
            const float radians = c.degreesFromVertical * 3.14159265f / 180;
            const engine::PointerEventData e =
                Moved(10 * std::sin(radians), 10 * std::cos(radians));
            list->OnBeginDrag(e);
            EXPECT_EQ(list->IsDragging(), c.owned) << c.name;
            list->OnDrag(e);
            list->OnEndDrag(e);
            const bool passedOn = emit && !c.owned;
            EXPECT_EQ(receiver.got.size(), passedOn ? 3u : 0u) << c.name << " emit " << emit;
            EXPECT_NEAR(list->Position(), c.owned ? 50 + e.delta.y : 50, 1e-4f) << c.name;
            // The receiver ends with this pass, so the list must not keep pointing at it.
            list->beginDragHandler = list->dragHandler = list->endDragHandler = nullptr;
        }
    }
}

TEST_F(RecycleListViewTest, ScrollToGlidesFiveViewsPerSecondUntilTheEntryShows) {
    Make(200);
    StepFrames(1);
    list->ScrollTo(&values[0] + 500);  // an address no entry holds
    EXPECT_FALSE(list->IsAutoScrolling());
    list->ScrollTo(&values[60]);
    ASSERT_TRUE(list->IsAutoScrolling());
    StepFrames(1);
    // Five views of 100 units a second make 500 / 60 = 8.33 units in one frame.
    EXPECT_NEAR(list->Position(), 5 * kView / 60, 1e-3f);
    list->OnBeginDrag(Moved(0, 10));  // a drag during a glide is not the list's
    EXPECT_FALSE(list->IsDragging());
    list->OnEndDrag(Moved(0, 10));
    // At that pace 240 frames could cover 2000 units, more than the 1260 needed, so the glide has
    // to end by itself once entry 60 is in view.
    StepFrames(240);  // measuring the entries on the way pushes the target down to 1260
    EXPECT_FALSE(list->IsAutoScrolling());
    EXPECT_TRUE(list->Item(60).rectTf);
    EXPECT_FLOAT_EQ(list->Item(60).localPos, 60 * 21);
    const float settled = list->Position();
    StepFrames(5);
    EXPECT_EQ(list->Position(), settled);
}

TEST_F(RecycleListViewTest, EntriesAddedBeforeInitCanBeClearedAndInsertedAnywhere) {
    values = {0, 1, 2};
    engine::SceneObject& early = Create("Early");
    early.AddComponent<engine::RectTransform>().sizeDelta = {200, kView};
    auto& unready = early.AddComponent<RecycleListView>();
    unready.AppendData(DataOf(0, 2));
    StepFrames(1);  // no handler yet: nothing is shown
    // An index outside the list is moved to the nearer end: -5 inserts at the front and 99 at the
    // back, which gives the values 2, 0, 1, 2.
    unready.InsertAt(-5, &values[2]);
    unready.InsertAt(99, &values[2]);
    EXPECT_EQ(unready.ItemCount(), 4);
    EXPECT_EQ(unready.Item(0).data, &values[2]);
    EXPECT_EQ(unready.Item(3).data, &values[2]);
    unready.ClearData();
    EXPECT_EQ(unready.ItemCount(), 0);
}

TEST_F(RecycleListViewTest, ClearingDuringAGlideEndsIt) {
    Make(200);
    StepFrames(1);
    list->ScrollTo(&values[150]);
    list->ClearData();
    EXPECT_FALSE(list->IsAutoScrolling());
    // Five entries take 105 units against a view of 100, so the list could scroll by 5. A glide
    // that was still running would show as a position other than 0.
    list->AppendData(DataOf(0, 5));
    StepFrames(3);
    EXPECT_EQ(list->Position(), 0);
}

TEST_F(RecycleListViewTest, HoldersFollowTheirEntriesWhenOneIsResizedOrAnotherInserted) {
    Make(200);
    StepFrames(1);
    engine::SceneObject* holderOf2 = &list->Item(2).rectTf->Owner();
    // Entry 1's holder grows by 20: the entries below it move down by as much.
    list->Item(1).rectTf->sizeDelta = {200, 40};
    StepFrames(1);
    EXPECT_FLOAT_EQ(list->Item(1).height, 40);
    EXPECT_FLOAT_EQ(list->Item(2).localPos, 62);
    EXPECT_FLOAT_EQ(HolderY(2), -62);
    EXPECT_FALSE(list->Item(4).rectTf) << "entry 4 now starts below the view";
    EXPECT_FLOAT_EQ(list->Item(199).localPos, 125 + 194);
    // An entry inserted above the shown ones pushes them, and their holders, down a place.
    const int extra = 1000;
    list->InsertAt(2, &extra);
    EXPECT_EQ(list->Item(3).data, &values[2]);
    ASSERT_TRUE(list->Item(3).rectTf);
    EXPECT_EQ(&list->Item(3).rectTf->Owner(), holderOf2);
    EXPECT_FALSE(list->Item(2).rectTf);
    StepFrames(1);
    EXPECT_TRUE(list->Item(2).rectTf);
    EXPECT_FLOAT_EQ(HolderY(3), -(21 + 41 + 21));
    EXPECT_EQ(list->GetAllView().size(), 4u);
}

// A long list costs a frame what is near the view: settled, dragged, coasting and gliding
// frames lay out a handful of entries, and a glide keeps its five views a second however
// far the target is.
TEST_F(RecycleListViewTest, AMillionEntriesLayOutOnlyThoseNearTheViewAndAGlideKeepsItsSpeed) {
    constexpr int kNearView = 12;  // five or six in view, one either side, those leaving
    Make(1000000);
    StepFrames(1);
    // From the top to entry 10,000: the target starts 10,000 units away and recedes as
    // the entries on the way are measured at 21, so the list glides 209,900 units (until
    // the target's top reaches the view's bottom) at five views, 500 units, a second.
    list->ScrollTo(&values[10000]);
    int frames = 0;
    int most = 0;
    while (list->IsAutoScrolling() && frames < 40000) {
        StepFrames(1);
        ++frames;
        most = std::max(most, list->EntriesLaidOut());
    }
    EXPECT_LE(most, kNearView) << "gliding";
    EXPECT_NEAR(frames * kFrameDelta, (210000 - kView) / (5 * kView), 4.2);  // within 1%
    EXPECT_TRUE(list->Item(10000).rectTf);
    EXPECT_FLOAT_EQ(list->Item(10000).localPos, 10000 * 21);

    list->SetPositionTO(&values[500000]);
    StepFrames(2);
    EXPECT_LE(list->EntriesLaidOut(), kNearView) << "settled";
    // Entry 499,999 touched the view's top, was shown and grew upward.
    EXPECT_EQ(list->GetAllView().size(), 6u);
    EXPECT_FLOAT_EQ(HolderY(500000), 0);
    most = 0;
    list->OnBeginDrag(Moved(0, 30));
    for (int i = 0; i < 30; ++i) {  // dragged, then coasting
        if (i < 10) list->OnDrag(Moved(0, 30));
        if (i == 10) list->OnEndDrag(Moved(0, 30));
        StepFrames(1);
        most = std::max(most, list->EntriesLaidOut());
    }
    EXPECT_LE(most, kNearView) << "dragged or coasting";
}

}  // namespace
}  // namespace Mirefold
