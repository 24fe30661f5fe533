/*
 * Describes a snapping point and tidies up when it is switched off, hiding its label along with
 * it.
 */
#include "game/weapons/WeaponSnapper.hpp"

void WeaponSnapper::Describe(engine::TypeBuilder<WeaponSnapper>& t) {
    t.Field("weaponArm", &WeaponSnapper::weaponArm, "the arm holder a weapon dropped here flies to");
    t.Field("snapperText", &WeaponSnapper::snapperText, "the label beside this point");
}

void WeaponSnapper::OnDisabled() {
    // Otherwise a point enabled again could still count as hovered.
    isMouseOver = false;
    if (snapperText) snapperText->SetActive(false);
}
