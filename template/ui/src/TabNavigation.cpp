#include "template/ui/TabNavigation.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void TabNavigation::Describe(engine::TypeBuilder<TabNavigation>& t) {
    t.Field("tabbar", &TabNavigation::tabbar, "the tab buttons").Required();
    t.Field("tabview", &TabNavigation::tabview, "the pages they choose");
    t.Field("tabUnits", &TabNavigation::tabUnits, "each tab button's look, in tab order");
    t.Field("waitForSlide", &TabNavigation::waitForSlide, "refuse a tab while a slide still runs");
    t.Field("unitChangeTime", &TabNavigation::unitChangeTime, "seconds a tab button's look takes to change")
        .Range(0, 60);
}

void TabNavigation::OnStart() {
    if (!tabbar) return;
    tabbar->Init([this](int index) { return ChangeTo(index); });
    // The bar shows its highlight only after a change: start with the current tab's alone.
    const int current = tabbar->CurrentIndex();
    for (size_t i = 0; i < tabbar->tabButtons.size(); ++i)
        if (const auto& bg = tabbar->tabButtons[i].bg) bg->Owner().SetActive(static_cast<int>(i) == current);
    for (size_t i = 0; i < tabUnits.size(); ++i)
        if (tabUnits[i]) tabUnits[i]->ChangeStateImmediately(static_cast<int>(i) == current);
}

void TabNavigation::OnDestroyed() {
    // The bar may outlive this component; its gate must not call into freed memory.
    if (tabbar) tabbar->Init(nullptr);
}

bool TabNavigation::ChangeTo(int index) {
    if (waitForSlide && tabview && tabview->AnimatonIsRunning()) return false;
    if (tabview) tabview->ChangeTab(index);
    for (size_t i = 0; i < tabUnits.size(); ++i)
        if (tabUnits[i]) tabUnits[i]->ChangeState(static_cast<int>(i) == index, unitChangeTime);
    return true;
}

}  // namespace Mirefold
