#include "game/weapons/LethalWeapon.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "game/player/Health.hpp"

void LethalWeapon::Describe(engine::TypeBuilder<LethalWeapon>& t) {
    t.Field("damage", &LethalWeapon::damage, "hit points taken per contact (0: harmless)");
}

void LethalWeapon::OnStart() {
    auto* trail = Owner().GetComponentInChildren<engine::TrailRenderer>();
    damagePoint = trail ? &trail->GetTransform() : &GetTransform();
}

void LethalWeapon::OnTriggerEntered(engine::Collider& other) {
    // A blade dropped at its fighter's death goes at the end of the frame; the contacts
    // still delivered before then must not let the dead fighter strike.
    if (IsDestroyPending()) return;
    auto* health = other.Owner().GetComponent<Health>();
    if (!health || damage == 0) return;
    const auto from = damagePoint ? damagePoint->Position() : GetTransform().Position();
    health->Hit(damage, kHitForce, other.ClosestPoint(from));
}
