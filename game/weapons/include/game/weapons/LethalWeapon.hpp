#pragma once
/// LethalWeapon: the blade of a weapon type. Any collider with a Health on its own
/// object that enters the blade's trigger volume is hit for `damage` (a blade with
/// damage 0 harms nobody), and so does a blade whose removal is under way (dropped at
/// its fighter's death). Which colliders meet at all is up to the physics layers.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "template/flow/LevelController.hpp"

class LethalWeapon : public engine::Component {
    WHIRL_TYPE(LethalWeapon, engine::Component)

public:
    static void Describe(engine::TypeBuilder<LethalWeapon>& t);

    /// Pushed back along the hit's direction: the death push of a blade's kill.
    static constexpr float kHitForce = 150.0f;

    float damage = 0;  ///< hit points taken per contact
    engine::Ref<Mirefold::LevelController> level;  ///< copied from the holder
    /// Hits are placed from here: the first active trail on or below the blade, else the blade.
    engine::Ref<engine::Transform> damagePoint;

protected:
    void OnStart() override;
    void OnTriggerEntered(engine::Collider& other) override;
};
