#pragma once
/// WeaponSnapper: a snapping point before the run. Its object carries a collider the
/// pointer can be over; a weapon dropped while the pointer is over it flies onto
/// `weaponArm`. Deactivated once it has taken a weapon, which also hides its label and
/// its highlight. The snap manager switches `highlight` on while a dragged weapon would
/// land here; it is best kept inactive in data.

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

class WeaponSnapper : public engine::Component {
    WHIRL_TYPE(WeaponSnapper, engine::Component)

public:
    static void Describe(engine::TypeBuilder<WeaponSnapper>& t);

    bool isMouseOver = false;
    engine::Ref<engine::Transform> weaponArm;  ///< the arm holder that receives the weapon
    engine::Ref<engine::SceneObject> snapperText;
    engine::Ref<engine::SceneObject> highlight;  ///< shown while a drop would land here

protected:
    void OnPointerEntered() override { isMouseOver = true; }
    void OnPointerExited() override { isMouseOver = false; }
    void OnDisabled() override;
};
