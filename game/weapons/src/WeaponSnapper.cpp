#include "game/weapons/WeaponSnapper.hpp"

void WeaponSnapper::Describe(engine::TypeBuilder<WeaponSnapper>& t) {
    t.Field("weaponArm", &WeaponSnapper::weaponArm, "the arm holder a weapon dropped here flies to").Required();
    t.Field("snapperText", &WeaponSnapper::snapperText, "the label beside this point");
    t.Field("highlight", &WeaponSnapper::highlight,
            "shown while a dragged weapon is over this point and would land here; start it inactive");
}

void WeaponSnapper::OnDisabled() {
    isMouseOver = false;
    if (snapperText) snapperText->SetActive(false);
    if (highlight) highlight->SetActive(false);
}
