#pragma once
/// BrickWall: breaks once, when the character, one of its blades (any blade breaks it;
/// only a character's slows that character) or a projectile enters its trigger. The
/// wall's own collider and body go, its bricks (kinematic with colliders off until then)
/// fly apart and stay, and the character touching it changes spinning speed by
/// decreaseSpeedAmount (a slowdown is negative).

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/physics/RigidBody.hpp"

#include <vector>

class BrickWall : public engine::Component {
    WHIRL_TYPE(BrickWall, engine::Component)

public:
    static void Describe(engine::TypeBuilder<BrickWall>& t);

    float decreaseSpeedAmount = -0.3f;
    engine::Ref<engine::AudioClip> breakSound;
    std::vector<engine::Ref<engine::RigidBody>> bricks;  ///< found before the first frame
    engine::Ref<engine::AudioSource> audioSource;
    bool isBroken = false;

protected:
    void OnStart() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    void Break();
};
