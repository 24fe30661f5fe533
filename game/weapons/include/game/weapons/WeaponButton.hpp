#pragma once
/// WeaponButton: a weapon button's highlight. Select shows the outline and stops the
/// menu from scrolling while a weapon is dragged; Unfocus undoes both.

#include "engine/core/Component.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/ScrollRect.hpp"

class WeaponButton : public engine::Component {
    WHIRL_TYPE(WeaponButton, engine::Component)

public:
    static void Describe(engine::TypeBuilder<WeaponButton>& t);

    engine::Ref<engine::ScrollRect> menuScroll;
    engine::Ref<engine::Outline> outline;

    void Select();
    void Unfocus();
};
