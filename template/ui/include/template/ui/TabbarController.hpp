#pragma once
/// TabbarController: the row of tab buttons. A click asks the owner's gate whether the
/// tab may change; if so the clicked button's background alone shows and TabIndexChanged
/// is raised. Buttons and backgrounds are the scene's, referenced only; the gate is the
/// owner's and must not outlive what it captures.

#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/WiredEvent.hpp"

namespace Mirefold {

class TabbarController : public engine::Component {
    WHIRL_TYPE(TabbarController, engine::Component)

public:
    struct TabButton {
        WHIRL_RECORD(TabButton)
        static void Describe(engine::TypeBuilder<TabButton>& t);

        engine::Ref<engine::Button> btn;
        engine::Ref<engine::Image> bg;  ///< its object shows only behind the active button
    };

    static void Describe(engine::TypeBuilder<TabbarController>& t);

    engine::WiredEvent<> TabIndexChanged;  ///< after the current index has changed
    std::vector<TabButton> tabButtons;     ///< in tab order

    /// Without a gate the tab never changes.
    void Init(std::function<bool(int)> changeTabIndex) {
        ChangeTabIndex = std::move(changeTabIndex);
    }
    /// Ignored unless `newIndex` differs from the current one, names a button and the gate
    /// agrees.
    void ChangeTab(int newIndex);
    int CurrentIndex() const { return currentIndex; }

protected:
    void OnCreate() override;

private:
    void OnButtonClicked(const engine::Button* clicked);
    void UpdateActiveBtnBg(const TabButton& activeBtn);

    std::function<bool(int)> ChangeTabIndex;
    int currentIndex = 0;
};

}  // namespace Mirefold
