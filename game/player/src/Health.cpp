#include "game/player/Health.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/physics/Collider.hpp"
#include "game/weapons/FiniteAmount.hpp"
#include "game/weapons/Weapon.hpp"

void Health::Describe(engine::TypeBuilder<Health>& t) {
    t.Field("maxHealth", &Health::maxHealth, "hit points at the start (> 0)");
    t.Field("healthBar", &Health::healthBar, "the fighter's health bar object");
    t.Field("fill", &Health::fill, "the bar's fill image");
    t.Field("weapons", &Health::weapons, "the weapon holders, one per arm");
    t.Field("ragdollRgbodies", &Health::ragdollRgbodies, "the ragdoll's bodies, each with a collider");
    t.Field("forceMultiplier", &Health::forceMultiplier, "scale of the death push");
    t.Field("flyWhenDead", &Health::flyWhenDead, "ragdoll bodies lose gravity at death");
    t.Field("hitVFX", &Health::hitVFX, "effect instantiated where a hit lands");
    t.Field("hitSounds", &Health::hitSounds, "one is played at random for every accepted hit");
}

// A Health that starts disabled (the boss's) first runs OnStart when it is switched on;
// until then its hit points are those of its data, so a hit in the very frame it is
// switched on cannot find it at 0.
void Health::OnCreate() { currentHealth = maxHealth; }

void Health::OnStart() {
    currentHealth = maxHealth;
    SetRagdollActive(false, 0);
    animator = Owner().GetComponent<engine::Animator>();
    audioSource = Owner().GetComponent<engine::AudioSource>();
}

void Health::Hit(float damage, float force, engine::Vector3 hitAt) {
    // The component outlives its death until the end of the frame: a second blade or
    // projectile of that frame must find a corpse, not a fighter that can die again.
    if (!IsEnabled() || isDead) return;
    if (!FiniteAmount::Accept(damage, "Health.Hit", "damage") || !FiniteAmount::Accept(force, "Health.Hit", "force"))
        return;
    currentHealth -= damage;
    if (fill) fill->SetFillAmount(currentHealth / maxHealth);
    if (hitVFX) engine::Instantiate(GetWorld(), *hitVFX, hitAt, engine::Quaternion::Identity());
    PlayHitSound();
    if (currentHealth <= 0) {
        Collapse(force);
    } else if (animator) {
        animator->SetTrigger("hit");
    }
}

void Health::Collapse(float force) {
    isDead = true;
    // The order is part of the contract: receivers of "Die" see the weapons already
    // dropped, and the ragdoll takes over only after every component has reacted.
    for (auto& weapon : weapons)
        if (weapon) weapon->UnArmed();
    Owner().BroadcastMessage("Die");
    SetRagdollActive(true, force);
    if (healthBar) GetWorld().Destroy(*healthBar);
    GetWorld().Destroy(*this);
}

void Health::PlayHitSound() {
    if (hitSounds.empty() || !audioSource) return;
    const int pick = GetWorld().GetRandom().Range(0, static_cast<int>(hitSounds.size()));
    if (auto& clip = hitSounds[static_cast<size_t>(pick)]) audioSource->PlayOneShot(clip.Get());
}

void Health::SetRagdollActive(bool isActive, float force) {
    engine::Vector3 push;
    if (isActive && Owner().ChildCount() > 0)
        push = Owner().Child(0).GetTransform().Forward() * (-force * forceMultiplier);
    for (auto& body : ragdollRgbodies) {
        if (!body) continue;
        body->SetKinematic(!isActive);
        if (auto* collider = body->Owner().GetComponent<engine::Collider>()) collider->SetEnabled(isActive);
        if (!isActive) continue;
        if (flyWhenDead) body->SetUseGravity(false);
        body->AddForce(push, engine::ForceMode::Force);
    }
}

void Health::SetHealthBarActive(bool isActive) {
    if (healthBar) healthBar->SetActive(isActive);
    SetEnabled(isActive);
}
