#pragma once
/// Health: the hit points of a fighter (the character, a robot, the boss), on the
/// fighter's root object. `Hit` is the only way damage is dealt. At death the fighter
/// drops its weapons, every component under it receives "Die", its body turns into a
/// ragdoll pushed backwards, and the health bar and this component are destroyed (at
/// the end of that frame). A fighter dies once: from its death on (hit points at or
/// below zero) every further hit is ignored, also within the frame of the death. A
/// disabled Health ignores hits. All references are non-owning; the ragdoll bodies
/// belong to the humanoid body, the first child.

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/data/ObjectTemplate.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/ui/Image.hpp"

#include <vector>

class Weapon;

class Health : public engine::Component {
    WHIRL_TYPE(Health, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Health>& t);

    float maxHealth = 100;      ///< hit points at the start; must be > 0
    float currentHealth = 0;    ///< set to maxHealth before the first frame; no upper bound
    engine::Ref<engine::SceneObject> healthBar;
    engine::Ref<engine::Image> fill;  ///< fill amount shows currentHealth / maxHealth
    std::vector<engine::Ref<Weapon>> weapons;  ///< one holder per arm, by arm number
    std::vector<engine::Ref<engine::RigidBody>> ragdollRgbodies;
    float forceMultiplier = 1;  ///< scales only the death push
    bool flyWhenDead = false;   ///< ragdoll bodies lose gravity at death
    engine::Ref<engine::ObjectTemplate> hitVFX;
    std::vector<engine::Ref<engine::AudioClip>> hitSounds;
    engine::Ref<engine::Animator> animator;        ///< taken from the own object
    engine::Ref<engine::AudioSource> audioSource;  ///< taken from the own object
    bool isDead = false;  ///< set by the hit that ends the hit points; never cleared

    /// Removes `damage` hit points (negative heals). `force` is the death push;
    /// `hitAt` (world) is where the hit effect appears. A damage or force that is not
    /// finite is refused with an error in the log and changes nothing.
    void Hit(float damage, float force, engine::Vector3 hitAt);
    /// Shows or hides the bar and enables or disables this component with it.
    void SetHealthBarActive(bool isActive);
    /// Ragdoll on: bodies dynamic, colliders on, pushed by -forward x force; off:
    /// kinematic bodies with their colliders off.
    void SetRagdollActive(bool isActive, float force);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void Collapse(float force);
    void PlayHitSound();
};
