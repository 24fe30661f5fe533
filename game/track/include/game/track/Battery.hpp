#pragma once
/// Battery: a pickup. The character touching it gains spinning speed and weapon size
/// (signed amounts), a collect effect appears and the battery's object is destroyed.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/ObjectTemplate.hpp"

class Battery : public engine::Component {
    WHIRL_TYPE(Battery, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Battery>& t);

    float addSpeedAmount = 0.2f;
    float addWeaponSizeAmount = 0.05f;
    engine::Ref<engine::ObjectTemplate> collectVFX;
    engine::Ref<engine::Transform> particleSpawnPos;

protected:
    void OnTriggerEntered(engine::Collider& other) override;

private:
    bool collected_ = false;  // two colliders of the character in one step count once
};
