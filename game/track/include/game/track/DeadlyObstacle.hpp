#pragma once
/// DeadlyObstacle: a hazard. A projectile entering it is stopped (with an impact
/// effect); a fighter's Health entering it takes a blow of 100 with `force` behind it.

#include "engine/core/Component.hpp"
#include "engine/data/ObjectTemplate.hpp"

class DeadlyObstacle : public engine::Component {
    WHIRL_TYPE(DeadlyObstacle, engine::Component)

public:
    static void Describe(engine::TypeBuilder<DeadlyObstacle>& t);

    static constexpr float kDamage = 100.0f;

    float force = 300;
    engine::Ref<engine::ObjectTemplate> cannonBallImpactVFX;

protected:
    void OnTriggerEntered(engine::Collider& other) override;
};
