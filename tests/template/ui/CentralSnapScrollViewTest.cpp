#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"
#include "template/ui/CentralSnapScrollView.hpp"

namespace Mirefold {
namespace {

engine::PointerEventData MovedX(float x) {
    engine::PointerEventData e;
    e.delta = {x, 0};
    return e;
}

// Three (or more) elements 100 wide at spacing 300, children of the view.
class CentralSnapScrollViewTest : public engine::testing::WorldFixture {
protected:
    engine::SceneObject& viewObject = Create("Carousel");
    CentralSnapScrollView* view = nullptr;
    std::vector<engine::RectTransform*> elements;

    void Make(int count, float zeroSpacing = 0) {
        engine::World::CreationBatch batch(GetWorld());
        viewObject.AddComponent<engine::RectTransform>();
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& e =
                Create("Element" + std::to_string(i), &viewObject.GetTransform());
            elements.push_back(&e.AddComponent<engine::RectTransform>());
        }
        view = &viewObject.AddComponent<CentralSnapScrollView>();
        view->zeroSpacing = zeroSpacing;
    }
    void Start() { StepFrames(1); }   // autoInit before the first frame
    void MoveRowTo(float position) {  // from a fresh Init at 0
        view->Init({elements.begin(), elements.end()});
        view->OnBeginDrag(MovedX(0));
        view->OnDrag(MovedX(-position));
    }
    std::vector<int> Order() const {
        std::vector<int> order;
        for (const auto& e : view->ViewList())
            for (size_t i = 0; i < elements.size(); ++i)
                if (e.Get() == elements[i]) order.push_back(static_cast<int>(i));
        return order;
    }
    std::vector<float> XsByElement() const {
        std::vector<float> xs;
        for (const engine::RectTransform* e : elements) xs.push_back(e->anchoredPosition.x);
        return xs;
    }
    // Every card moves by exactly the drag, give or take whole cycles of the row (a card
    // that leaves one end comes in at the other).
    void ExpectCardsFollowedTheDrag(const std::vector<float>& before, float positionChange) {
        const float cycle = view->spacing * static_cast<float>(elements.size());
        const std::vector<float> after = XsByElement();
        for (size_t i = 0; i < elements.size(); ++i)
            EXPECT_NEAR(std::remainder(after[i] - before[i] + positionChange, cycle), 0, 1e-2f)
                << "element " << i << " from " << before[i] << " to " << after[i];
        EXPECT_LE(std::fabs(view->Position()), view->spacing * static_cast<float>(elements.size() - 1));
    }
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (const auto& e : view->ViewList()) xs.push_back(e->anchoredPosition.x);
        return xs;
    }
};

// One drag from 0 and the row expected after it, listed from left to right. A negative central
// marks a case that checks the stored position alone.
struct LayoutCase {
    const char* name;
    float moveTo;
    float storedPosition;
    std::vector<int> order;
    std::vector<float> xs;
    int central;
};

TEST_F(CentralSnapScrollViewTest, LayoutWrapsTheRowAndPicksTheSlotNearestTheCentre) {
    const std::vector<LayoutCase> cases = {
        {"rest", 0, 0, {2, 0, 1}, {-300, 0, 300}, 0},
        {"halfway: the left one", 150, 150, {0, 1, 2}, {-150, 150, 450}, 0},
        {"past halfway", 160, 160, {0, 1, 2}, {-160, 140, 440}, 1},
        {"one slot", 300, 300, {0, 1, 2}, {-300, 0, 300}, 1},
        {"one slot back", -300, -300, {1, 2, 0}, {-300, 0, 300}, 2},
        {"at the end, not wrapped", 600, 600, {1, 2, 0}, {-300, 0, 300}, 2},
        {"just inside", -595, -595, {0, 1, 2}, {-305, -5, 295}, 1},
        // Past -600 one whole cycle (900) is added: the same row as at -610.
        {"wrapped", -610, 290, {0, 1, 2}, {-290, 10, 310}, 1},
        {"wrapped forward", 1210, 310, {0, 1, 2}, {-310, -10, 290}, 1},
    };
    Make(3);
    Start();
    for (const LayoutCase& c : cases) {
        MoveRowTo(c.moveTo);
        EXPECT_NEAR(view->Position(), c.storedPosition, 1e-3f) << c.name;
        if (c.central < 0) continue;
        EXPECT_EQ(Order(), c.order) << c.name;
        EXPECT_THAT(Xs(), ::testing::Pointwise(::testing::FloatNear(1e-3f), c.xs)) << c.name;
        EXPECT_EQ(view->CurrentCentralIndex(), c.central) << c.name;
    }
}

TEST_F(CentralSnapScrollViewTest, AWrapMovesNoCardFurtherThanTheDrag) {
    Make(3);
    Start();
    for (const float edge : {-600.0f, 600.0f}) {
        for (const float overshoot : {10.0f, 50.0f, 100.0f, 200.0f}) {
            SCOPED_TRACE(::testing::Message() << "edge " << edge << ", overshoot " << overshoot);
            MoveRowTo(edge);
            const std::vector<float> before = XsByElement();
            const float change = edge < 0 ? -overshoot : overshoot;
            view->OnDrag(MovedX(-change));
            ExpectCardsFollowedTheDrag(before, change);
        }
    }
}

// With two cards one cycle is twice the limit: a wrap must still land inside it.
TEST_F(CentralSnapScrollViewTest, TwoCardsWrapBackInsideTheRowOnEveryDrag) {
    Make(2);
    Start();
    MoveRowTo(0);
    for (const float change : {-350.0f, -700.0f, -350.0f, 420.0f, 1000.0f, 5000.0f}) {
        SCOPED_TRACE(change);
        const std::vector<float> before = XsByElement();
        view->OnDrag(MovedX(-change));
        ExpectCardsFollowedTheDrag(before, change);
    }
}

TEST_F(CentralSnapScrollViewTest, TheCentralElementIsWiderAndPushesItsNeighboursOut) {
    Make(3, 300);
    Start();
    MoveRowTo(150);  // elements 0, 1, 2 at -150, 150, 450 before widening
    // Element 0 is half a slot off centre and gets half of the full extra width of 600: 300 + 300
    // = 600. At -300 it covers -600 to 0, and element 2 begins at 750 - 150 = 600, which leaves 0
    // to 600 for element 1.
    EXPECT_FLOAT_EQ(elements[0]->anchoredPosition.x, -300);
    EXPECT_FLOAT_EQ(elements[0]->sizeDelta.x, 600);
    EXPECT_FLOAT_EQ(elements[1]->anchoredPosition.x, 300);
    EXPECT_FLOAT_EQ(elements[2]->anchoredPosition.x, 750);
    EXPECT_FLOAT_EQ(elements[2]->sizeDelta.x, 300);
    MoveRowTo(0);
    EXPECT_FLOAT_EQ(elements[0]->anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(elements[0]->sizeDelta.x, 900);
    // Element 0 now covers -450 to 450, so element 2, 300 wide, is centred at -450 - 150 = -600.
    EXPECT_FLOAT_EQ(elements[2]->anchoredPosition.x, -600);
    EXPECT_EQ(elements[1]->anchorMin.x, 0.5f);
    EXPECT_EQ(elements[1]->anchorMax.x, 0.5f);
}

TEST_F(CentralSnapScrollViewTest, IndexEventsFireOncePerChangeInOrder) {
    Make(3);
    Start();
    std::vector<std::string> calls;
    // The handler reads the index from the view, so the index has to be updated before the event
    // is raised.
    view->OnIndexChanged.Add(engine::HandlerKey{&calls, 1}, [&] {
        calls.push_back("event " + std::to_string(view->CurrentCentralIndex()));
    });
    view->IndexPositionChanged = [&] { calls.push_back("hook"); };
    view->OnBeginDrag(MovedX(0));
    for (float step : {-100.0f, -60.0f, -40.0f, -260.0f, 0.0f}) view->OnDrag(MovedX(step));
    // 100, 160, 200, 460: the centre changes at 160 and at 460.
    EXPECT_THAT(calls, ::testing::ElementsAre("event 1", "hook", "event 2", "hook"));
}

struct SnapCase {
    float releasedAt;
    float goal;
    int central;
};

TEST_F(CentralSnapScrollViewTest, AStillReleaseSnapsTheNearestSlotInSnapTime) {
    const std::vector<SnapCase> cases = {
        {100, 0, 0}, {200, 300, 1}, {-100, 0, 0}, {150, 0, 0}, {-170, -300, 2}};
    Make(3);
    Start();
    for (const SnapCase& c : cases) {
        MoveRowTo(c.releasedAt);
        view->OnDrag(MovedX(0));  // the last event did not move: no coasting
        view->OnEndDrag(MovedX(0));
        // The snap takes twelve frames, so six must bring the row half way: released at 200 with
        // goal 300, it stands at 250.
        StepFrames(6);
        EXPECT_NEAR(view->Position(), (c.releasedAt + c.goal) / 2, 1e-2f) << c.releasedAt;
        StepFrames(6);
        StepFrames(1);  // a rounding remainder may take one more frame
        EXPECT_FALSE(view->IsMoving()) << c.releasedAt;
        EXPECT_NEAR(view->Position(), c.goal, 1e-3f) << c.releasedAt;
        EXPECT_EQ(view->CurrentCentralIndex(), c.central) << c.releasedAt;
    }
}

TEST_F(CentralSnapScrollViewTest, AFlickCoastsWithLinearDecelerationThenSnaps) {
    Make(3);
    Start();
    view->inertia = 100;  // 5/3 units per frame less each frame at 60 frames
    MoveRowTo(0);
    // The coasting speed comes from this last OnDrag, not from the end event, whose delta is 0.
    // The coast adds 25 units to the 10 dragged; 35 is still nearest to slot 0, so the snap
    // returns there.
    view->OnDrag(MovedX(-10));
    view->OnEndDrag(MovedX(0));
    std::vector<float> steps;
    for (int i = 0; i < 5; ++i) {
        const float before = view->Position();
        StepFrames(1);
        steps.push_back(view->Position() - before);
    }
    EXPECT_THAT(steps, ::testing::Pointwise(
                           ::testing::FloatNear(1e-3f),
                           std::vector<float>{25 / 3.0f, 20 / 3.0f, 5, 10 / 3.0f, 5 / 3.0f}));
    StepFrames(20);
    EXPECT_FALSE(view->IsMoving());
    EXPECT_NEAR(view->Position(), 0, 1e-3f);
}

// A press that stops a coast and is let go without moving has no speed of its own.
TEST_F(CentralSnapScrollViewTest, AStillPressDuringACoastSnapsWithoutTheFlicksSpeed) {
    Make(3);
    Start();
    MoveRowTo(40);
    view->OnEndDrag(MovedX(0));
    StepFrames(1);
    const float caught = view->Position();
    ASSERT_GT(caught, 40) << "coasting on";
    view->OnBeginDrag(MovedX(0));
    view->OnEndDrag(MovedX(0));
    StepFrames(1);
    EXPECT_LT(view->Position(), caught) << "snapping back to slot 0, not coasting on";
    StepSeconds(0.3f);
    EXPECT_FALSE(view->IsMoving());
    EXPECT_NEAR(view->Position(), 0, 1e-3f);
}

TEST_F(CentralSnapScrollViewTest, ANewDragStopsASnap) {
    Make(3);
    Start();
    view->ScrollToItem(*elements[1]);
    StepFrames(2);
    ASSERT_TRUE(view->IsMoving());
    view->OnBeginDrag(MovedX(0));
    EXPECT_FALSE(view->IsMoving());
    // The drag is left open, so the row has to hold still for as long as no further event comes.
    const float held = view->Position();
    StepFrames(5);
    EXPECT_EQ(view->Position(), held);
}

TEST_F(CentralSnapScrollViewTest, ScrollToItemGlidesUnlessBlockedAndSetPositionJumps) {
    Make(3);
    Start();
    engine::SceneObject& stranger = Create("Stranger");
    view->ScrollToItem(stranger.AddComponent<engine::RectTransform>());
    EXPECT_FALSE(view->IsMoving());
    view->IsBlock = true;
    view->ScrollToItem(*elements[1]);
    EXPECT_FALSE(view->IsMoving());
    view->SetPosition(*elements[2]);  // not blocked: one slot to the left
    // The shorter way round is taken: -300 rather than 600.
    EXPECT_FLOAT_EQ(view->Position(), -300);
    EXPECT_EQ(view->CurrentCentralIndex(), 2);
    view->IsBlock = false;
    view->ScrollToItem(*elements[1]);  // element 1 stands left of element 2
    StepSeconds(0.25f);
    EXPECT_NEAR(view->Position(), -600, 1e-3f);
    EXPECT_EQ(view->CurrentCentralIndex(), 1);
}

TEST_F(CentralSnapScrollViewTest, AutoInitTakesTheChildrenAndSkipsOneWithoutARectangle) {
    Make(3);
    Create("Plain", &viewObject.GetTransform());  // counts as an empty fourth slot
    Start();
    EXPECT_EQ(view->ViewList().size(), 4u);
    view->OnBeginDrag(MovedX(0));
    view->OnDrag(MovedX(-450));  // lays the row out with the empty slot among the elements
    EXPECT_EQ(view->ViewList().size(), 4u);
    EXPECT_FLOAT_EQ(view->Position(), 450);
}

TEST_F(CentralSnapScrollViewTest, ASingleElementStaysCentral) {
    Make(1, 300);
    Start();
    MoveRowTo(250);
    // A lone element has no neighbour to scroll to, so the drag of 250 leaves no trace and the
    // width stays at the full 300 + 2 * 300 = 900.
    EXPECT_EQ(view->Position(), 0);
    EXPECT_EQ(elements[0]->anchoredPosition.x, 0);
    EXPECT_EQ(elements[0]->sizeDelta.x, 900);
    EXPECT_EQ(view->CurrentCentralIndex(), 0);
}

}  // namespace
}  // namespace Mirefold
