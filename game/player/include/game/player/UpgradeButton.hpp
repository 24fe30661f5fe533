#pragma once
/// UpgradeButton: a press effect. While the button is held its local scale is the
/// uniform `downScale`; on release it is 1. Data binds PointerDown and PointerUp to the
/// button's pointer events.

#include "engine/core/Component.hpp"

class UpgradeButton : public engine::Component {
    WHIRL_TYPE(UpgradeButton, engine::Component)

public:
    static void Describe(engine::TypeBuilder<UpgradeButton>& t);

    float downScale = 0;

    void PointerDown();
    void PointerUp();
};
