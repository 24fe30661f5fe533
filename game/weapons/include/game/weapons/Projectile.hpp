#pragma once
/// Projectile: flies straight along `direction` at `speed` (units per second) for at
/// most 3 s. A blade it meets knocks it back along its firing heading with a random
/// spread; the first fighter it meets takes `damage` and the projectile is destroyed;
/// from then on (or once anything else has destroyed it) it acts on nothing, also within
/// the same physics step. Its rotation never changes after it is fired.

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"

#include <vector>

class Projectile : public engine::Component {
    WHIRL_TYPE(Projectile, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Projectile>& t);

    static constexpr float kLifetime = 3.0f;  ///< seconds of game time
    static constexpr float kHitForce = 150.0f;

    float speed = 10;
    float damage = 10;
    std::vector<engine::Ref<engine::AudioClip>> hitSounds;  ///< deflection sounds
    engine::Ref<engine::AudioSource> audioSource;
    engine::Vector3 direction;  ///< unit flight direction; the forward at the start

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    void Deflect();
};
