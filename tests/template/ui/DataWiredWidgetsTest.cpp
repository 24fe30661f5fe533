// The components that let tabs and lists work from scene data alone: the tab bar joined
// to its pages, and a list filled from entries written in data.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"
#include "template/ui/RecycleListView.hpp"
#include "template/ui/TabNavigation.hpp"
#include "template/ui/TextListSource.hpp"

namespace Mirefold {
namespace {

// A bar of three buttons with highlights, three pages and the navigation joining them.
class TabNavigationTest : public engine::testing::WorldFixture {
protected:
    TabbarController* bar = nullptr;
    Tabview* view = nullptr;
    TabNavigation* navigation = nullptr;
    // Entry i of both lists belongs to the same tab, whose page is entry i of the view's
    // rectTransforms.
    std::vector<engine::Button*> buttons;
    std::vector<engine::SceneObject*> highlights;

    // Links the parts by plain field assignments inside one batch, as scene data would. No test
    // here calls Init on the bar, so the gate it needs before it can change tabs has to come from
    // the navigation.
    TabNavigationTest() {
        engine::World::CreationBatch batch(GetWorld());
        engine::SceneObject& barObject = Create("Bar");
        bar = &barObject.AddComponent<TabbarController>();
        engine::SceneObject& viewObject = Create("Pages");
        viewObject.AddComponent<engine::RectTransform>().sizeDelta = {300, 200};
        view = &viewObject.AddComponent<Tabview>();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& b = Create("Tab" + std::to_string(i), &barObject.GetTransform());
            engine::SceneObject& highlight = Create("Highlight", &b.GetTransform());
            buttons.push_back(&b.AddComponent<engine::Button>());
            highlights.push_back(&highlight);
            bar->tabButtons.push_back({buttons.back(), &highlight.AddComponent<engine::Image>()});
            view->rectTransforms.push_back(
                &Create("Page" + std::to_string(i), &viewObject.GetTransform()).AddComponent<engine::RectTransform>());
        }
        engine::SceneObject& navigationObject = Create("Navigation");
        navigation = &navigationObject.AddComponent<TabNavigation>();
        navigation->tabbar = bar;
        navigation->tabview = view;
    }
    std::vector<bool> Highlighted() const {
        std::vector<bool> shown;
        for (engine::SceneObject* h : highlights) shown.push_back(h->IsActiveSelf());
        return shown;
    }
};

TEST_F(TabNavigationTest, ATabClickSlidesThePageAndAClickDuringTheSlideIsRefused) {
    // The highlights are all active when created; running this frame is what leaves just the first
    // one shown.
    StepFrames(1);
    EXPECT_THAT(Highlighted(), ::testing::ElementsAre(true, false, false));

    // Index and highlight change within the click itself; the page alone needs frames to arrive.
    buttons[2]->Click();
    EXPECT_EQ(bar->CurrentIndex(), 2);
    EXPECT_THAT(Highlighted(), ::testing::ElementsAre(false, false, true));
    EXPECT_TRUE(view->AnimatonIsRunning());

    buttons[1]->Click();  // while the page still slides
    EXPECT_EQ(bar->CurrentIndex(), 2);

    // The extra 0.1 s lets the slide end completely, since a click is refused until
    // AnimatonIsRunning turns false.
    StepSeconds(view->snappingTime + 0.1f);
    ASSERT_FALSE(view->AnimatonIsRunning());
    buttons[1]->Click();
    EXPECT_EQ(bar->CurrentIndex(), 1);
    EXPECT_THAT(Highlighted(), ::testing::ElementsAre(false, true, false));
}

// The bar's permission to change comes from the navigation, so when that goes the permission has
// to go too. The bar then behaves as if it had no gate: the click is ignored and the index stays
// 0.
TEST_F(TabNavigationTest, OnceTheNavigationIsGoneTheBarNoLongerChanges) {
    StepFrames(1);
    // A frame is run after this request so that the destruction has taken effect before the click.
    GetWorld().Destroy(navigation->Owner());
    StepFrames(1);
    buttons[1]->Click();  // under AddressSanitizer: the old gate must not be called
    EXPECT_EQ(bar->CurrentIndex(), 0);
}

// A list view with two row templates of different heights, filled by a TextListSource.
class TextListSourceTest : public engine::testing::WorldFixture {
protected:
    RecycleListView* list = nullptr;
    TextListSource* source = nullptr;

    // An entry's style is an index into templates, so the order of the names matters: style 0 is
    // the row 40 high, style 1 the one 80 high. The template objects are inactive because they are
    // patterns for rows, not rows themselves.
    TextListSourceTest() {
        engine::World::CreationBatch batch(GetWorld());
        engine::SceneObject& listObject = Create("List");
        listObject.AddComponent<engine::RectTransform>().sizeDelta = {200, 300};
        list = &listObject.AddComponent<RecycleListView>();
        source = &listObject.AddComponent<TextListSource>();
        source->list = list;
        for (const char* name : {"Row", "TallRow"}) {
            engine::SceneObject& row = Create(name);
            row.AddComponent<engine::RectTransform>().sizeDelta = {200, name[0] == 'T' ? 80.0f : 40.0f};
            Create("Label", &row.GetTransform()).AddComponent<engine::Text>();
            row.SetActive(false);
            source->templates.push_back(&row);
        }
    }
};

TEST_F(TextListSourceTest, EntriesAreRepeatedAndNumberedAndAnUnknownStyleIsSkippedWithAnError) {
    // Three entries repeated three times make nine; the three with style 7 are dropped because
    // just styles 0 and 1 exist, which leaves six. Each {n} in a text is replaced by the entry's
    // number, which starts at 1 and carries on from one entry to the next.
    source->entries = {{"Row {n}", 0}, {"Big {n} of {n}", 1}, {"Lost", 7}};
    source->repeat = 3;
    StepFrames(2);
    EXPECT_EQ(list->ItemCount(), 6);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "entry style 7 names no template"));

    std::vector<std::string> shown;
    for (engine::SceneObject* row : list->GetAllView())
        shown.push_back(row->GetComponentInChildren<engine::Text>(true)->text);
    // Ends the test here if fewer than two rows are shown, as the indexing below would read past
    // the end.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Row 1");
    EXPECT_EQ(shown[1], "Big 2 of 2");
}

TEST_F(TextListSourceTest, DestroyingTheSourceEmptiesTheListItFilled) {
    source->entries = {{"Row {n}", 0}};
    source->repeat = 10;
    StepFrames(2);
    ASSERT_EQ(list->ItemCount(), 10);
    // Removes the component alone; the list on the same object lives on. Its entries point into
    // the source, so the source has to take them back before its memory is freed.
    GetWorld().Destroy(*source);
    StepFrames(2);  // under AddressSanitizer: no entry may point into the freed source
    EXPECT_EQ(list->ItemCount(), 0);
}

}  // namespace
}  // namespace Mirefold
