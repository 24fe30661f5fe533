/*
 * Turns a standing wall into loose bricks on the first fitting touch and charges the character for
 * it. OnStart collects the bricks, OnTriggerEntered decides who broke the wall and who pays, and
 * Break does the physical part. Break doesn't test isBroken itself; it relies on the check at the
 * top of OnTriggerEntered.
 */
#include "game/track/BrickWall.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/CharacterState.hpp"
#include "game/weapons/LethalWeapon.hpp"
#include "game/weapons/Projectile.hpp"

void BrickWall::Describe(engine::TypeBuilder<BrickWall>& t) {
    t.Field("decreaseSpeedAmount", &BrickWall::decreaseSpeedAmount,
            "handed to the character's ChangeSpinningSpeed as it is (a slowdown is negative)");
    t.Field("breakSound", &BrickWall::breakSound, "played once when the wall breaks");
}

void BrickWall::OnStart() {
    bricks.clear();
    for (auto* body : Owner().GetComponentsInChildren<engine::RigidBody>()) {
        // The wall's own body holds it together until the break; it is not a brick.
        if (&body->Owner() != &Owner()) bricks.emplace_back(body);
    }
    audioSource = Owner().GetComponent<engine::AudioSource>();
}

void BrickWall::OnTriggerEntered(engine::Collider& other) {
    if (isBroken) return;
    auto& toucher = other.Owner();
    if (auto* blade = toucher.GetComponent<LethalWeapon>()) {
        Break();
        // The blade's wielder is looked up among its parents. If the wielder's body reaches the
        // wall afterwards, isBroken already stops it, so the default -0.3 is charged once.
        if (auto* character = blade->Owner().GetComponentInParent<CharacterState>(true))
            character->ChangeSpinningSpeed(decreaseSpeedAmount);
    }
    if (toucher.GetComponent<Projectile>()) Break();
    if (auto* character = toucher.GetComponent<CharacterState>()) {
        Break();
        character->ChangeSpinningSpeed(decreaseSpeedAmount);
    }
}

void BrickWall::Break() {
    isBroken = true;
    auto& world = GetWorld();
    if (auto* collider = Owner().GetComponent<engine::Collider>()) world.Destroy(*collider);
    if (auto* body = Owner().GetComponent<engine::RigidBody>()) world.Destroy(*body);
    auto& random = world.GetRandom();
    for (auto& brick : bricks) {
        if (!brick) continue;
        // The brick has to be dynamic before it gets a velocity, since a kinematic body isn't
        // moved by physics.
        brick->SetKinematic(false);
        if (auto* collider = brick->Owner().GetComponent<engine::Collider>()) collider->SetEnabled(true);
        const float x = random.Range(-5.0f, 5.0f);
        // Never negative, so no brick is thrown downwards; the fastest possible start is about 8.7
        // units per second (5, 5, 5).
        const float y = random.Range(0.0f, 5.0f);
        const float z = random.Range(-5.0f, 5.0f);
        brick->SetVelocity({x, y, z});
    }
    if (audioSource && breakSound) audioSource->PlayOneShot(breakSound.Get());
}
