/*
 * Switches a button's outline and the menu's scrolling in opposite senses, so one is on while the
 * other is off. Both calls set fixed states, so repeating one is harmless, and an empty reference
 * is skipped.
 */
#include "game/weapons/WeaponButton.hpp"

void WeaponButton::Describe(engine::TypeBuilder<WeaponButton>& t) {
    t.Field("menuScroll", &WeaponButton::menuScroll, "the menu's scroll view");
    t.Field("outline", &WeaponButton::outline, "the highlight outline");
    t.Operation("Select", &WeaponButton::Select);
    t.Operation("Unfocus", &WeaponButton::Unfocus);
}

void WeaponButton::Select() {
    if (outline) outline->SetEnabled(true);
    if (menuScroll) menuScroll->SetEnabled(false);
}

void WeaponButton::Unfocus() {
    if (outline) outline->SetEnabled(false);
    if (menuScroll) menuScroll->SetEnabled(true);
}
