#pragma once
/// WeaponSample: a preview rig for one weapon type of the pre-run menu: a weapon holder
/// model showing that type and a camera rendering it into `targetTexture`.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderTexture.hpp"

class WeaponSample : public engine::Component {
    WHIRL_TYPE(WeaponSample, engine::Component)

public:
    static void Describe(engine::TypeBuilder<WeaponSample>& t);

    engine::Ref<engine::Transform> weapon;  ///< a holder whose one active child is the type
    engine::Ref<engine::RenderTexture> targetTexture;
    engine::Ref<engine::Camera> cam;

    /// Child index of the first child of `weapon` that is itself active; 0 if none is.
    int WeaponIndex() const;

protected:
    void OnUpdate() override;
};
