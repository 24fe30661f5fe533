// The widget showcase as the executable runs it, driven only through the pointer: a tab
// switch that slides its page in, a carousel drag that snaps a new card to the centre,
// and a fling of the long list that coasts and recycles its rows.

#include "ShippedRun.hpp"

#include "engine/ui/RectMask.hpp"
#include "engine/ui/Text.hpp"
#include "template/ui/CentralSnapScrollView.hpp"
#include "template/ui/RecycleListView.hpp"
#include "template/ui/TabbarController.hpp"
#include "template/ui/Tabview.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace Mirefold {
namespace {

constexpr const char* kList = "Canvas/Pages/ListPage/List";

class ShowcaseTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-showcase-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // Rows that show an entry now: active clones under the list.
    static std::set<const engine::SceneObject*> ShownRows(RecycleListView& list) {
        std::set<const engine::SceneObject*> rows;
        for (engine::SceneObject* row : list.GetAllView()) rows.insert(row);
        return rows;
    }
};

TEST_F(ShowcaseTest, ACarouselDragSnapsTheNextCardToTheCentre) {
    ShippedRun run(dataDir, "Showcase");
    ASSERT_TRUE(run.Loaded());
    run.Frames(3);
    auto& carousel = run.Find<CentralSnapScrollView>("Canvas/Pages/CarouselPage/Carousel");
    ASSERT_EQ(carousel.CurrentCentralIndex(), 0);
    const auto rect = run.ScreenRect("Canvas/Pages/CarouselPage/Carousel");
    ASSERT_TRUE(rect);
    const engine::Vector2 centre = rect->Center();

    // A slow drag of most of a slot to the left, released: the next card comes to the middle.
    run.Drag(centre, centre + engine::Vector2{-rect->width * 0.3f, 0}, 20);
    ASSERT_TRUE(run.FramesUntil([&] { return !carousel.IsMoving(); }, 240));
    run.Frames(2);
    EXPECT_EQ(carousel.CurrentCentralIndex(), 1);
    EXPECT_TRUE(run.World().FindObject("Canvas/Pages/CarouselPage/Chosen")->IsActiveSelf())
        << "the index-changed call wired in the scene did not run";

    // The recording hand has eased after the pointer to where the drag ended.
    const auto hand = run.ScreenRect("Canvas/Finger/Hand");
    ASSERT_TRUE(hand);
    const engine::Vector2 released = centre + engine::Vector2{-rect->width * 0.3f, 0};
    EXPECT_NEAR(hand->Center().x, released.x, 2.0f);
    EXPECT_NEAR(hand->Center().y, released.y, 2.0f);
}

TEST_F(ShowcaseTest, ATabSlidesItsPageInAndTheListCoastsAndRecyclesItsRows) {
    ShippedRun run(dataDir, "Showcase");
    ASSERT_TRUE(run.Loaded());
    run.Frames(3);
    auto& tabbar = run.Find<TabbarController>("Canvas/TabBar");
    auto& pages = run.Find<Tabview>("Canvas/Pages");
    auto& listPage = run.Find<engine::RectTransform>("Canvas/Pages/ListPage");
    EXPECT_FALSE(run.World().FindObject("Canvas/TabBar/Tab1/Highlight")->IsActiveSelf());

    run.TapElement("Canvas/TabBar/Tab1");
    EXPECT_EQ(tabbar.CurrentIndex(), 1);
    EXPECT_TRUE(run.World().FindObject("Canvas/TabBar/Tab1/Highlight")->IsActiveSelf());
    EXPECT_FALSE(run.World().FindObject("Canvas/TabBar/Tab0/Highlight")->IsActiveSelf());
    ASSERT_TRUE(run.FramesUntil([&] { return !pages.AnimatonIsRunning(); }, 120));
    EXPECT_NEAR(listPage.anchoredPosition.x, 0, 0.5f) << "the list page did not slide in";
    // The carousel's side cards reach past its page: the page clips them as it leaves.
    const auto carouselPage = run.ScreenRect("Canvas/Pages/CarouselPage");
    ASSERT_TRUE(carouselPage);
    EXPECT_LE(carouselPage->XMax(), 1.0f);
    EXPECT_NE(run.World().FindObject("Canvas/Pages/CarouselPage")->GetComponent<engine::RectMask>(), nullptr);

    auto& list = run.Find<RecycleListView>(kList);
    ASSERT_EQ(list.ItemCount(), 60);
    const auto firstRows = ShownRows(list);
    ASSERT_FALSE(firstRows.empty());
    EXPECT_LT(firstRows.size(), 20u) << "rows far below the view should have no holder";

    // A quick upward fling: the list keeps moving after the release, then stops.
    const auto rect = run.ScreenRect(kList);
    ASSERT_TRUE(rect);
    const engine::Vector2 start = rect->Center() + engine::Vector2{0, -rect->height * 0.3f};
    run.Drag(start, start + engine::Vector2{0, rect->height * 0.5f}, 4);
    const float atRelease = list.Position();
    run.Frames(10);
    EXPECT_GT(list.Position(), atRelease + 1) << "the list did not coast after the fling";
    ASSERT_TRUE(run.FramesUntil([&] {
        const float before = list.Position();
        run.Frames(1);
        return list.Position() == before;
    }, 600));
    EXPECT_GT(list.Position(), 0);

    // The rows now shown are, at least in part, the same objects as before: reused, not new.
    const auto laterRows = ShownRows(list);
    int reused = 0;
    for (const auto* row : laterRows) reused += firstRows.count(row) ? 1 : 0;
    EXPECT_GT(reused, 0) << "no holder was recycled";
    EXPECT_GT(list.LastFirstItemInVP(), 0) << "the first visible entry did not move on";
    bool numbered = false;
    for (engine::SceneObject* row : list.GetAllView())
        if (auto* text = row->GetComponentInChildren<engine::Text>()) numbered |= text->text.rfind("Row ", 0) == 0;
    EXPECT_TRUE(numbered) << "rows do not show their entries' text";
}

}  // namespace
}  // namespace Mirefold
