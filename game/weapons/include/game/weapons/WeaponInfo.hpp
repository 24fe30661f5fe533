#pragma once
/// WeaponInfo: a weapon button of the pre-run menu. Its image shows the live preview
/// of its weapon type; data binds the button's press to InstantiateWeapon and its
/// release to CheckWeaponSnap then Release. After its first successful drop the button
/// is tinted, unfocused and stops reacting (its event trigger is removed).

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/RawImage.hpp"

class WeaponSample;
class WeaponSnapManager;

class WeaponInfo : public engine::Component {
    WHIRL_TYPE(WeaponInfo, engine::Component)

public:
    static void Describe(engine::TypeBuilder<WeaponInfo>& t);

    engine::Ref<engine::RawImage> weaponImage;
    engine::Ref<WeaponSample> weaponSample;
    engine::Ref<WeaponSnapManager> weaponSnapManager;
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1};

    void InstantiateWeapon();
    void CheckWeaponSnap();
    void Release();

protected:
    void OnUpdate() override;

private:
    void Disable();
};
