#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/Data.hpp"
#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"
#include "template/ui/CentralSnapScrollView.hpp"
#include "template/ui/MainTabUnit.hpp"
#include "template/ui/RecycleListView.hpp"
#include "template/ui/TabbarController.hpp"
#include "template/ui/Tabview.hpp"
#include "template/ui/UiTypes.hpp"

namespace Mirefold {
namespace {

// Three buttons, each with a background child that starts shown.
class TabbarControllerTest : public engine::testing::WorldFixture {
protected:
    engine::SceneObject& barObject = Create("Tabbar");
    TabbarController* bar = nullptr;
    std::vector<engine::Button*> buttons;
    std::vector<engine::SceneObject*> backgrounds;
    // Indices the gate was asked about, in order, refused ones included.
    std::vector<int> asked;
    int raised = 0;

    // Button, background and record i belong together. No gate is set here, so each test chooses
    // its own or goes without.
    TabbarControllerTest() {
        engine::World::CreationBatch batch(GetWorld());
        bar = &barObject.AddComponent<TabbarController>();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& b = Create("Tab" + std::to_string(i), &barObject.GetTransform());
            engine::SceneObject& bg = Create("Bg", &b.GetTransform());
            buttons.push_back(&b.AddComponent<engine::Button>());
            backgrounds.push_back(&bg);
            bar->tabButtons.push_back({buttons.back(), &bg.AddComponent<engine::Image>()});
        }
        bar->TabIndexChanged.Add(engine::HandlerKey{this, 1}, [this] { ++raised; });
    }
    // Logs the question before answering it, so a refusal can be told from a gate that was never
    // asked. Of the three tabs it lets through just tab 1.
    void GateAllowingOdd() {
        bar->Init([this](int index) {
            asked.push_back(index);
            return index % 2 == 1;
        });
    }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (engine::SceneObject* bg : backgrounds) shown.push_back(bg->IsActiveSelf());
        return shown;
    }
};

TEST_F(TabbarControllerTest, WithoutAGateTheTabAndHighlightNeverChange) {
    bar->ChangeTab(1);
    buttons[2]->Click();
    EXPECT_EQ(bar->CurrentIndex(), 0);
    // All backgrounds are still shown because highlighting comes with an agreed change, not with
    // the setup.
    EXPECT_THAT(Shown(), ::testing::ElementsAre(true, true, true));
    EXPECT_EQ(raised, 0);
}

TEST_F(TabbarControllerTest, TheGateDecidesAndAnAgreedChangeHighlightsOnlyTheNewTab) {
    GateAllowingOdd();
    bar->ChangeTab(2);  // refused
    EXPECT_EQ(bar->CurrentIndex(), 0);
    EXPECT_THAT(Shown(), ::testing::ElementsAre(true, true, true));
    bar->ChangeTab(1);
    EXPECT_EQ(bar->CurrentIndex(), 1);
    EXPECT_THAT(Shown(), ::testing::ElementsAre(false, true, false));
    EXPECT_EQ(raised, 1);
    bar->ChangeTab(1);  // the current tab: the gate is not even asked
    EXPECT_THAT(asked, ::testing::ElementsAre(2, 1));
    EXPECT_EQ(raised, 1);
}

TEST_F(TabbarControllerTest, AClickAsksForTheButtonsIndexAtClickTime) {
    GateAllowingOdd();
    buttons[1]->Click();
    EXPECT_EQ(bar->CurrentIndex(), 1);
    // The records change places while the buttons stay the same objects, so a click handler that
    // had stored index 2 at setup would ask for 2 instead of 0. The gate refuses 0, but the log is
    // all this test needs.
    std::swap(bar->tabButtons[0], bar->tabButtons[2]);
    buttons[2]->Click();  // now at index 0
    EXPECT_THAT(asked, ::testing::ElementsAre(1, 0));
}

// The gate agrees to everything, so the range check has to be the bar's own. The two indices lie
// just outside the valid range of 0 to 2.
TEST_F(TabbarControllerTest, AnAgreedIndexWithoutAButtonIsIgnored) {
    bar->Init([](int) { return true; });
    for (int index : {3, -1}) bar->ChangeTab(index);
    EXPECT_EQ(bar->CurrentIndex(), 0);
    EXPECT_EQ(raised, 0);
    EXPECT_THAT(Shown(), ::testing::ElementsAre(true, true, true));
}

// Three pages in a view 400 wide, each page at x = 0 to begin with.
class TabviewTest : public engine::testing::WorldFixture {
protected:
    static constexpr float kWidth = 400;
    engine::SceneObject& viewObject = Create("Tabview");
    Tabview* view = nullptr;
    std::vector<engine::RectTransform*> pages;

    TabviewTest() {
        viewObject.AddComponent<engine::RectTransform>().sizeDelta = {kWidth, 600};
        view = &viewObject.AddComponent<Tabview>();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& page =
                Create("Page" + std::to_string(i), &viewObject.GetTransform());
            pages.push_back(&page.AddComponent<engine::RectTransform>());
            // The pages get y values of 0, 10 and 20 so that a test can tell whether a slide
            // changes x alone.
            pages.back()->anchoredPosition = {0, 10.0f * static_cast<float>(i)};
            view->rectTransforms.emplace_back(pages.back());
        }
    }
    float X(int page) const { return pages[static_cast<size_t>(page)]->anchoredPosition.x; }
    // Later siblings are drawn over earlier ones: with three pages, 0 is the bottom and 2 the top.
    int Sibling(int page) const {
        return pages[static_cast<size_t>(page)]->GetTransform().SiblingIndex();
    }
};

struct SlideCase {
    const char* name;
    int from;
    int requested;
    int to;
    float enterFrom;  // x of the new page when the slide starts
};

TEST_F(TabviewTest, ASlideBringsTheNewPageInFromTheSideOfItsIndex) {
    // The cases form a chain in which each starts on the page the one before ended on: 0, 2, 0, 1,
    // 0. Reordering them breaks the check of the starting page. A request outside the pages goes
    // to the nearest one, so 7 becomes 2 and -3 becomes 0.
    const std::vector<SlideCase> cases = {
        {"beyond the last page", 0, 7, 2, kWidth},
        {"below the first page", 2, -3, 0, -kWidth},
        {"next", 0, 1, 1, kWidth},
        {"previous", 1, 0, 0, -kWidth},
    };
    for (const SlideCase& c : cases) {
        ASSERT_EQ(view->CurrentTab(), c.from) << c.name;
        view->ChangeTab(c.requested);
        EXPECT_TRUE(view->AnimatonIsRunning()) << c.name;
        // A higher index enters from the right at 400, a lower one from the left at -400. The old
        // page leaves the opposite way, so the two stay one view width apart: 200 and -200 at half
        // time.
        EXPECT_FLOAT_EQ(X(c.to), c.enterFrom) << c.name;
        EXPECT_FLOAT_EQ(X(c.from), 0) << c.name;
        EXPECT_EQ(Sibling(c.to), 0) << c.name;    // beneath while it slides in
        EXPECT_EQ(Sibling(c.from), 2) << c.name;  // on top
        StepFrames(6);  // half of 0.2 s: the first step comes with the frame after the setup
        EXPECT_NEAR(X(c.to), c.enterFrom / 2, 1e-2f) << c.name;
        EXPECT_NEAR(X(c.from), -c.enterFrom / 2, 1e-2f) << c.name;
        // Six and eight frames together outlast the twelve of the slide. The running flag is read
        // two frames later still, as the pages may be in place before the animation reports its
        // end.
        StepFrames(8);
        EXPECT_FLOAT_EQ(X(c.to), 0) << c.name;
        EXPECT_FLOAT_EQ(X(c.from), -c.enterFrom) << c.name;
        EXPECT_FLOAT_EQ(pages[static_cast<size_t>(c.to)]->anchoredPosition.y,
                        10.0f * static_cast<float>(c.to));
        EXPECT_EQ(Sibling(c.to), 2) << c.name;
        EXPECT_EQ(view->CurrentTab(), c.to) << c.name;
        StepFrames(2);
        EXPECT_FALSE(view->AnimatonIsRunning()) << c.name;
    }
}

TEST_F(TabviewTest, OtherPagesStayAndTheShownPageIsNotSlidAgain) {
    // No slide would end at 123, so finding page 1 still there shows that going from 0 to 2 leaves
    // the page between them alone.
    pages[1]->anchoredPosition = {123, 0};
    view->ChangeTab(0);
    EXPECT_FALSE(view->AnimatonIsRunning());
    view->ChangeTab(2);
    StepFrames(20);
    EXPECT_FLOAT_EQ(X(1), 123);
}

// A change during a slide finishes that slide and slides on from its page; whenever
// it comes (just after the start, midway, on the closing frame), once all is still
// only the current page stands at x = 0.
TEST_F(TabviewTest, AChangeDuringASlideLeavesOnlyTheCurrentPageOnScreen) {
    struct Case {
        int framesIntoFirstSlide;
        int second;
        int expected;
    };
    const Case cases[] = {{0, 2, 2}, {3, 2, 2}, {6, 2, 2}, {13, 2, 2}, {6, 0, 0}, {6, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.framesIntoFirstSlide << " frames in, then " << c.second);
        for (int i = 0; i < 3; ++i) pages[static_cast<size_t>(i)]->anchoredPosition.x = i == 0 ? 0 : kWidth;
        view->ChangeTab(0);
        StepFrames(20);
        ASSERT_EQ(view->CurrentTab(), 0);
        view->ChangeTab(1);
        StepFrames(c.framesIntoFirstSlide);
        view->ChangeTab(c.second);
        StepFrames(20);
        EXPECT_FALSE(view->AnimatonIsRunning());
        EXPECT_EQ(view->CurrentTab(), c.expected);
        for (int i = 0; i < 3; ++i) {
            if (i == c.expected) EXPECT_FLOAT_EQ(X(i), 0) << "page " << i;
            else EXPECT_GE(std::fabs(X(i)), kWidth) << "page " << i << " on screen at " << X(i);
        }
    }
}

// An empty list has no nearest page to fall back on, so the call has to do nothing at all.
TEST_F(TabviewTest, AViewWithoutPagesIgnoresChangeTab) {
    view->rectTransforms.clear();
    view->ChangeTab(1);
    EXPECT_FALSE(view->AnimatonIsRunning());
    EXPECT_EQ(view->CurrentTab(), 0);
}

class MainTabUnitTest : public engine::testing::WorldFixture {
protected:
    // Members are initialised in the order they are declared, and each child takes its parent's
    // transform, so a parent has to stand above its children here.
    engine::SceneObject& unitObject = Create("Tab");
    engine::SceneObject& picture = Create("Picture", &unitObject.GetTransform());
    engine::SceneObject& active = Create("Active", &picture.GetTransform());
    engine::SceneObject& inactive = Create("Inactive", &picture.GetTransform());
    MainTabUnit* unit = nullptr;

    MainTabUnitTest() {
        unit = &unitObject.AddComponent<MainTabUnit>();
        unit->imgContainer = &picture.GetTransform();
        unit->activeIcon = &active.AddComponent<engine::Image>();
        unit->inActiveIcon = &inactive.AddComponent<engine::Image>();
        unit->ChangeStateImmediately(false);
    }
    float ScaleX() const { return picture.GetTransform().LocalScale().x; }
};

struct StateCase {
    bool isActive;
    float runTime;
    int frames;
    float scaleX;
};

TEST_F(MainTabUnitTest, ChangeStateSwapsIconsAtOnceAndScalesLinearly) {
    const std::vector<StateCase> cases = {
        {true, 0.5f, 0, 1 + 0.2f / 30},  // the first step runs inside the call
        {true, 0.5f, 14, 1.1f},         {true, 0.5f, 40, 1.2f},
        {false, 0.5f, 40, 1},           {true, 0, 0, 1.2f},  // no run time: lands at once
    };
    for (const StateCase& c : cases) {
        // Without this reset a case could start from the scale of 1.2 that the one before it
        // reached.
        unit->ChangeState(false, 0);  // ends the previous animation inactive
        StepFrames(1);
        unit->ChangeState(c.isActive, c.runTime);
        EXPECT_EQ(active.IsActiveSelf(), c.isActive);
        EXPECT_EQ(inactive.IsActiveSelf(), !c.isActive);
        // A run of 0.5 s takes 30 steps of 0.2 / 30 each. The call makes the first one, so 14 more
        // frames make 15 steps and a scale of 1.1.
        StepFrames(c.frames);
        EXPECT_NEAR(ScaleX(), c.scaleX, 1e-4f) << c.isActive << " " << c.frames;
    }
}

// The call is ignored as a whole while the object is inactive: the icons stay as they were, and so
// does the scale.
TEST_F(MainTabUnitTest, AnInactiveTabObjectChangesNothing) {
    unitObject.SetActive(false);
    unit->ChangeState(true, 0.5f);
    EXPECT_FALSE(active.IsActiveSelf());
    EXPECT_TRUE(inactive.IsActiveSelf());
    EXPECT_EQ(ScaleX(), 1);
}

TEST_F(MainTabUnitTest, ChangeStateImmediatelyLeavesARunningAnimationRunning) {
    unit->ChangeState(true, 0.5f);
    // Writes the scale once but does not stop the animation, whose next step writes it again; 0.6
    // s is enough for the 0.5 s run to reach 1.2. It cannot be used to cancel a change.
    unit->ChangeStateImmediately(false);
    EXPECT_EQ(ScaleX(), 1);
    EXPECT_TRUE(unit->IsAnimating());
    StepSeconds(0.6f);
    EXPECT_NEAR(ScaleX(), 1.2f, 1e-4f);  // the animation carries on towards active
}

// The tab bar's button records and the widgets' editor values come from scene data.
TEST_F(TabbarControllerTest, WidgetsLoadFromSceneDataAndBadValuesAreNamed) {
    // The scene text names components by type, so the template's own types have to be registered
    // along with the engine's before a scene is loaded.
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterUiTypes(types);
    RegisterTemplateUiTypes(types);
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    // The value goes into the text as written, so the good and the bad scene differ in
    // snappingTime alone. Doubled braces are fmt's way to write single ones; the lone pair takes
    // the value. Links such as Bar/A come before the description of A, so they can be resolved
    // only once the objects exist.
    const auto scene = [](const char* snappingTime) {
        return fmt::format(R"({{"kind": "scene", "objects": [
            {{"name": "Bar", "components": [{{"type": "TabbarController", "tabButtons": [
                {{"btn": {{"object": "Bar/A"}}, "bg": {{"object": "Bar/A/Bg"}}}}]}}],
              "children": [{{"name": "A", "components": [{{"type": "Button"}}],
                            "children": [{{"name": "Bg", "components": [{{"type": "Image"}}]}}]}}]}},
            {{"name": "View", "components": [{{"type": "RectTransform"}},
                {{"type": "Tabview", "snappingTime": {}}}, {{"type": "CentralSnapScrollView", "spacing": 250}},
                {{"type": "RecycleListView", "topRecycleDelayOffset": 40}}, {{"type": "MainTabUnit"}}]}}]}})",
                           snappingTime);
    };
    files->Set("scenes/Good.scene.json", scene("0.5"));
    files->Set("scenes/Bad.scene.json", scene("-1"));
    engine::AssetDatabase assets(std::move(files), types);
    std::vector<std::string> problems;
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Good", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    // The fixture's own bar object is called Tabbar, so this name finds the loaded one. The
    // fixture makes no page, snap or list view either, which leaves one candidate for each lookup
    // by type below.
    engine::SceneObject* loaded = GetWorld().FindObject("Bar");
    ASSERT_NE(loaded, nullptr);
    const auto* loadedBar = loaded->GetComponent<TabbarController>();
    ASSERT_EQ(loadedBar->tabButtons.size(), 1u);
    EXPECT_TRUE(loadedBar->tabButtons[0].btn);
    EXPECT_TRUE(loadedBar->tabButtons[0].bg);
    EXPECT_FLOAT_EQ(GetWorld().FindObjectOfType<Tabview>()->snappingTime, 0.5f);
    EXPECT_FLOAT_EQ(GetWorld().FindObjectOfType<CentralSnapScrollView>()->spacing, 250);
    EXPECT_FLOAT_EQ(GetWorld().FindObjectOfType<RecycleListView>()->topRecycleDelayOffset, 40);
    // Emptied so that a message found below can come only from the second load.
    problems.clear();
    EXPECT_EQ(engine::LoadScene(GetWorld(), assets, "scenes/Bad", &problems), nullptr);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("snappingTime")));
}

}  // namespace
}  // namespace Mirefold
