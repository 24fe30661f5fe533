#include "game/weapons/WeaponInfo.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "game/weapons/WeaponButton.hpp"
#include "game/weapons/WeaponSample.hpp"
#include "game/weapons/WeaponSnapManager.hpp"

void WeaponInfo::Describe(engine::TypeBuilder<WeaponInfo>& t) {
    t.Field("weaponImage", &WeaponInfo::weaponImage, "the button's image; shows the preview");
    t.Field("weaponSample", &WeaponInfo::weaponSample, "the preview rig of this button's weapon type").Required();
    t.Field("weaponSnapManager", &WeaponInfo::weaponSnapManager, "the level's snap manager").Required();
    t.Field("disabledColor", &WeaponInfo::disabledColor, "tint once the button has been used");
    t.Operation("InstantiateWeapon", &WeaponInfo::InstantiateWeapon);
    t.Operation("CheckWeaponSnap", &WeaponInfo::CheckWeaponSnap);
    t.Operation("Release", &WeaponInfo::Release);
}

void WeaponInfo::OnUpdate() {
    // Assigned every frame, so a texture given to the rig later still shows up.
    if (weaponSample && weaponImage && weaponSample->targetTexture)
        weaponImage->texture = weaponSample->targetTexture;
}

void WeaponInfo::InstantiateWeapon() {
    if (weaponSnapManager && weaponSample) weaponSnapManager->InstantiateWeapon(weaponSample->WeaponIndex());
}

void WeaponInfo::CheckWeaponSnap() {
    // A failed drop leaves the button usable for another try.
    if (weaponSnapManager && weaponSnapManager->CheckWeaponSnap()) Disable();
}

void WeaponInfo::Release() {
    if (weaponSnapManager) weaponSnapManager->ReleaseWeaponButton();
}

void WeaponInfo::Disable() {
    if (weaponImage) weaponImage->color = disabledColor;
    // Unfocus turns the menu's scrolling back on, which Select had switched off for the drag.
    if (auto* button = Owner().GetComponent<WeaponButton>()) button->Unfocus();
    if (auto* trigger = Owner().GetComponent<engine::EventTrigger>()) GetWorld().Destroy(*trigger);
}
