#pragma once
/// Gun: a weapon type that shoots. Fire instantiates the projectile template at the
/// barrel, looking along the firing direction, as a free object that then flies on
/// its own.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/ObjectTemplate.hpp"

class Gun : public engine::Component {
    WHIRL_TYPE(Gun, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Gun>& t);

    engine::Ref<engine::Transform> barrel;          ///< muzzle; projectiles start here
    engine::Ref<engine::ObjectTemplate> cannonBall;  ///< the projectile template

    /// `direction` is a world direction; its length does not matter.
    void Fire(engine::Vector3 direction);
};
