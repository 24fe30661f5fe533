#pragma once
/// CollectableWeapon: a weapon lying on the track. The character touching it takes it
/// onto a free arm; with no arm free it stays, and a later touch tries again.

#include "engine/core/Component.hpp"

class Weapon;

class CollectableWeapon : public engine::Component {
    WHIRL_TYPE(CollectableWeapon, engine::Component)

public:
    static void Describe(engine::TypeBuilder<CollectableWeapon>& t);

    engine::Ref<Weapon> weapon;
    bool collected = false;

protected:
    void OnTriggerEntered(engine::Collider& other) override;
};
