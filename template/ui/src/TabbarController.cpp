#include "template/ui/TabbarController.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void TabbarController::TabButton::Describe(engine::TypeBuilder<TabButton>& t) {
    t.Field("btn", &TabButton::btn, "the button that chooses this tab");
    t.Field("bg", &TabButton::bg, "shown only behind the active button");
}

void TabbarController::Describe(engine::TypeBuilder<TabbarController>& t) {
    t.Field("TabIndexChanged", &TabbarController::TabIndexChanged, "after the current tab changed");
    t.Field("tabButtons", &TabbarController::tabButtons, "the tab buttons in tab order");
    t.Operation("ChangeTab", &TabbarController::ChangeTab);
}

void TabbarController::OnCreate() {
    for (const TabButton& entry : tabButtons) {
        if (!entry.btn) continue;
        engine::Button* button = entry.btn.Get();
        // The index is looked up at click time: the list may be reordered after creation.
        button->onClick.Add(engine::HandlerKey{this, reinterpret_cast<std::uintptr_t>(button)},
                            [this, button] { OnButtonClicked(button); });
    }
}

void TabbarController::OnButtonClicked(const engine::Button* clicked) {
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        if (tabButtons[i].btn.Get() != clicked) continue;
        ChangeTab(static_cast<int>(i));
        return;
    }
}

void TabbarController::ChangeTab(int newIndex) {
    if (newIndex == currentIndex) return;
    if (!ChangeTabIndex || !ChangeTabIndex(newIndex)) return;
    // A gate that agrees to an index without a button cannot be highlighted: refuse it
    // rather than read past the list.
    if (newIndex < 0 || static_cast<size_t>(newIndex) >= tabButtons.size()) return;
    currentIndex = newIndex;
    UpdateActiveBtnBg(tabButtons[static_cast<size_t>(newIndex)]);
    TabIndexChanged.RaiseFrom(Owner().Name());
}

void TabbarController::UpdateActiveBtnBg(const TabButton& activeBtn) {
    for (const TabButton& entry : tabButtons)
        if (entry.bg) entry.bg->Owner().SetActive(&entry == &activeBtn);
}

}  // namespace Mirefold
