#pragma once
/// TabNavigation: joins a tab bar to the pages it chooses, so tabs work from scene data
/// alone. It opens the bar's gate (refusing only while a slide is still running, when
/// `waitForSlide` is set), slides the view to the chosen page and moves each tab button's
/// look. Everything it names is the scene's, referenced only; the gate it installs refers
/// to this component and is dropped with it.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "template/ui/MainTabUnit.hpp"
#include "template/ui/TabbarController.hpp"
#include "template/ui/Tabview.hpp"

namespace Mirefold {

class TabNavigation : public engine::Component {
    WHIRL_TYPE(TabNavigation, engine::Component)

public:
    static void Describe(engine::TypeBuilder<TabNavigation>& t);

    engine::Ref<TabbarController> tabbar;
    engine::Ref<Tabview> tabview;
    std::vector<engine::Ref<MainTabUnit>> tabUnits;  ///< in tab order; may be empty
    bool waitForSlide = true;
    float unitChangeTime = 0.15f;  ///< seconds a tab button's look takes to change

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    bool ChangeTo(int index);
};

}  // namespace Mirefold
