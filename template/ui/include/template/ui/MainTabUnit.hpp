#pragma once
/// MainTabUnit: one tab button's look. Active, it shows `activeIcon` and scales its
/// picture to `highlightScale`; inactive, `inActiveIcon` and `normalScale`. ChangeState
/// animates the scale linearly over `runTime` seconds. All references are the scene's.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/Image.hpp"

namespace Mirefold {

class MainTabUnit : public engine::Component {
    WHIRL_TYPE(MainTabUnit, engine::Component)

public:
    static void Describe(engine::TypeBuilder<MainTabUnit>& t);

    engine::Vector3 normalScale{1, 1, 0};
    engine::Vector3 highlightScale{1.2f, 1.2f, 0};
    engine::Ref<engine::Transform> imgContainer;  ///< the picture that is scaled
    engine::Ref<engine::Image> activeIcon;
    engine::Ref<engine::Image> inActiveIcon;

    /// Ignored while this object is inactive itself. A `runTime` of 0 or less lands at once.
    void ChangeState(bool isActive, float runTime);
    /// Leaves a running animation running.
    void ChangeStateImmediately(bool isActive);
    bool IsAnimating() const { return animationCR.IsRunning(); }

private:
    engine::Routine CR_ChangeState(bool isActive, float runTime);
    void ShowIcons(bool isActive);

    engine::RoutineHandle animationCR;
};

}  // namespace Mirefold
