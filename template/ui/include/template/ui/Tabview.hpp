#pragma once
/// Tabview: tab pages side by side under one view; ChangeTab slides the shown page out
/// and the new one in over `snappingTime` seconds, the distance being the view's own
/// width (canvas units, read afresh each frame). Pages are the scene's, referenced only.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Mirefold {

class Tabview : public engine::Component {
    WHIRL_TYPE(Tabview, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Tabview>& t);

    std::vector<engine::Ref<engine::RectTransform>> rectTransforms;  ///< pages in tab order
    float snappingTime = 0.2f;                                       ///< seconds a slide takes

    int GetTabCount() const { return static_cast<int>(rectTransforms.size()); }
    /// Slides to `tab`, clamped to the pages. A change during a slide first finishes
    /// that slide at once (its page shown, the page it left off screen), then slides on
    /// from there, so only the current page ever ends at x = 0.
    void ChangeTab(int tab);
    bool AnimatonIsRunning() const { return animaitonIsRunning; }
    int CurrentTab() const { return currentTab; }
    engine::RectTransform* SelfRect();

private:
    engine::Routine ChangeTabCR(int from, int to);
    /// Puts the running slide's pages where its last frame would and stops it.
    void FinishRunningSlide();
    float Width();

    engine::Ref<engine::RectTransform> selfRect;
    int currentTab = 0;
    bool animaitonIsRunning = false;
    engine::RoutineHandle slideCR;
    int slideTo = 0;  ///< the page the running slide brings in
};

}  // namespace Mirefold
