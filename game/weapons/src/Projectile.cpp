#include "game/weapons/Projectile.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/Health.hpp"
#include "game/weapons/LethalWeapon.hpp"

void Projectile::Describe(engine::TypeBuilder<Projectile>& t) {
    t.Field("speed", &Projectile::speed, "flight speed, units per second");
    t.Field("damage", &Projectile::damage, "hit points taken from the fighter it strikes");
    t.Field("hitSounds", &Projectile::hitSounds, "deflection sounds; one is played at random");
}

void Projectile::OnStart() {
    audioSource = Owner().GetComponent<engine::AudioSource>();
    direction = GetTransform().Forward();
    // The timed destroy is set up front, so a shot that meets nothing still goes away.
    GetWorld().Destroy(Owner(), kLifetime);
}

void Projectile::OnUpdate() {
    GetTransform().SetPosition(GetTransform().Position() + direction * (speed * DeltaTime()));
}

void Projectile::OnTriggerEntered(engine::Collider& other) {
    // A projectile on its way out (it struck, or a hazard stopped it) is still in the
    // world until the end of the frame; the other contacts of that step find it spent.
    if (Owner().IsDestroyPending()) return;
    auto& target = other.Owner();
    if (target.GetComponent<LethalWeapon>()) Deflect();
    if (auto* health = target.GetComponent<Health>()) {
        health->Hit(damage, kHitForce, other.ClosestPoint(GetTransform().Position()));
        GetWorld().Destroy(Owner());
    }
}

void Projectile::Deflect() {
    auto& random = GetWorld().GetRandom();
    // The spread is along world x and y. Fired along (0, 0, 1) with r1 = 0.5 and r2 = 0, the sum
    // (0.5, 0, -1) normalizes to about (0.45, 0, -0.89).
    const float r1 = random.Range(-1.0f, 1.0f);
    const float r2 = random.Range(-1.0f, 1.0f);
    // Always from the firing heading, so a second blade does not undo the first.
    direction = (-GetTransform().Forward() + engine::Vector3{r1, r2, 0}).Normalized();
    if (!audioSource || !audioSource->IsEnabled() || hitSounds.empty()) return;
    const int pick = random.Range(0, static_cast<int>(hitSounds.size()));
    if (auto& clip = hitSounds[static_cast<size_t>(pick)]) audioSource->PlayOneShot(clip.Get());
}
