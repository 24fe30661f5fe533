#include "game/weapons/Weapon.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/math/MathUtil.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/weapons/FiniteAmount.hpp"
#include "game/weapons/Gun.hpp"
#include "game/weapons/LethalWeapon.hpp"
#include "game/weapons/SceneObjectExt.hpp"

#include <algorithm>

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// The trails of a weapon type: on the type itself and below it, through active objects
// only, so a variant hidden inside the type draws no trail.
void CollectTrails(engine::SceneObject& object, std::vector<engine::Ref<engine::TrailRenderer>>& out) {
    for (auto* trail : object.GetComponents<engine::TrailRenderer>()) out.emplace_back(trail);
    for (int i = 0; i < object.ChildCount(); ++i) {
        auto& child = object.Child(i);
        if (child.IsActiveSelf()) CollectTrails(child, out);
    }
}

}  // namespace

void Weapon::Describe(engine::TypeBuilder<Weapon>& t) {
    t.Field("level", &Weapon::level, "the runner level; found on the object or an ancestor when empty");
    t.Field("torque", &Weapon::torque, "spin given to a dropped weapon type (acceleration)");
    t.Field("snapSound", &Weapon::snapSound, "played when a flight onto an arm lands");
    t.Field("showTrailWhenSnap", &Weapon::showTrailWhenSnap, "switch the arm's trails on at landing");
    t.Field("minSize", &Weapon::minSize, "smallest size factor");
    t.Field("maxSize", &Weapon::maxSize, "largest size factor");
    t.Field("startMinSize", &Weapon::startMinSize, "start at minSize (else at 1, clamped)");
    t.Operation("SetIndex", &Weapon::SetIndex);
    t.Operation("SnapDone", &Weapon::SnapDone);
    t.Operation("UnArmed", &Weapon::UnArmed);
    t.Operation("SetSize", &Weapon::SetSize);
    t.Operation("ChangeSize", &Weapon::ChangeSize);
}

void Weapon::OnStart() {
    // Looked up before TakeType, which copies the level into the blade.
    if (!level) level = Owner().GetComponentInParent<Mirefold::LevelController>();
    audioSource = Owner().GetComponent<engine::AudioSource>();
    for (int i = 0; i < Owner().ChildCount(); ++i) {
        auto& child = Owner().Child(i);
        // The first active child becomes the current type. With none active, `weaponType` stays
        // empty and `index` keeps its value.
        if (!child.IsActiveSelf()) continue;
        index = i;
        TakeType(child.GetTransform());
        break;
    }
    // Read before the first SetSize, because every later scale is a multiple of it; read
    // afterwards, the size factor would be applied twice.
    startScale = GetTransform().LocalScale();
    SetSize(startMinSize ? minSize : 1.0f);
}

void Weapon::SetIndex(int newIndex) {
    // An arm dropped at its fighter's death stays empty: a weapon still flying to it
    // lands on a corpse and must not become a live blade there.
    if (isUnarmed) return;
    // An index outside this holder's children is a data mismatch between holders;
    // keeping the current type is the least surprising outcome.
    if (newIndex < 0 || newIndex >= Owner().ChildCount()) return;
    index = newIndex;
    auto& type = Owner().Child(newIndex);
    type.SetActive(true);
    TakeType(type.GetTransform());
}

void Weapon::TakeType(Transform& type) {
    // Set first, since CheckType reads the type through this member.
    weaponType = &type;
    trails.clear();
    CollectTrails(type.Owner(), trails);
    CheckType();
}

void Weapon::CheckType() {
    auto& typeObject = weaponType->Owner();
    lethal = typeObject.GetComponent<LethalWeapon>();
    if (lethal) lethal->level = level;
    gun = typeObject.GetComponent<Gun>();
    if (gun) isRanged = true;
}

void Weapon::SetSize(float size) {
    if (!FiniteAmount::Accept(size, "Weapon.SetSize", "size")) return;
    currentSize = std::clamp(size, minSize, std::max(minSize, maxSize));
    GetTransform().SetLocalScale(startScale * currentSize);
}

void Weapon::ChangeSize(float amount) {
    if (FiniteAmount::Accept(amount, "Weapon.ChangeSize", "amount")) SetSize(currentSize + amount);
}

void Weapon::Snap(Transform& weaponArm) {
    snapWeaponArm = &weaponArm;
    // Joining the arm's parent, with the world pose kept, puts the start and target poses in the
    // same local space. The start pose must therefore be read after this call.
    GetTransform().SetParent(weaponArm.Parent(), true);
    SceneObjectExt::SetLayer(Owner(), weaponArm.Owner().Layer(), true);
    startPos = GetTransform().LocalPosition();
    startRot = GetTransform().LocalRotation();
    // If the arm has no child at this index, the type keeps its pose within the holder during the
    // flight.
    snapWeaponType = index < weaponArm.ChildCount() ? &weaponArm.Child(index) : nullptr;
    if (weaponType) {
        weaponStartPos = weaponType->LocalPosition();
        weaponStartRot = weaponType->LocalRotation();
    }
    // Zero is what makes OnUpdate begin stepping, so it comes after the start poses are stored.
    t = 0;
}

void Weapon::OnUpdate() {
    if (t >= 0) StepFlight();
}

void Weapon::StepFlight() {
    // Progress grows by 2 per second, which makes the flight last 0.5 s: a 0.02 s frame adds 0.04.
    t += 2.0f * DeltaTime();
    // The targets are read every frame, so the flight follows the spinning arm.
    if (snapWeaponArm) {
        GetTransform().SetLocalPositionAndRotation(
            Vector3::Lerp(startPos, snapWeaponArm->LocalPosition(), t),
            Quaternion::Slerp(startRot, snapWeaponArm->LocalRotation(), t));
    }
    // The type's pose inside the holder is blended as well, so that it lines up with the arm's own
    // copy and not just with the arm.
    if (weaponType && snapWeaponType) {
        weaponType->SetLocalPositionAndRotation(
            Vector3::Lerp(weaponStartPos, snapWeaponType->LocalPosition(), t),
            Quaternion::Lerp(weaponStartRot, snapWeaponType->LocalRotation(), t));
    }
    if (t >= 1) {
        // Back to idle before landing, because this object lives on for another second and would
        // otherwise land again each frame.
        t = -1;
        SnapDone();
        // Set after the handover, so whoever waits for this flag finds the arm already armed.
        isSnapped = true;
    }
}

void Weapon::SnapDone() {
    if (snapWeaponArm) {
        if (auto* arm = snapWeaponArm->Owner().GetComponent<Weapon>()) {
            // Must come before the trails are switched on, since SetIndex refills the arm's trail
            // list.
            arm->SetIndex(index);
            if (showTrailWhenSnap) arm->SetTrailEnable(true);
        }
    }
    if (snapSound && audioSource) audioSource->PlayOneShot(snapSound.Get());
    // Zero scale hides the holder at once, while the delayed destroy leaves its audio source a
    // second to play the landing sound.
    GetTransform().SetLocalScale(Vector3::Zero());
    GetWorld().Destroy(Owner(), 1.0f);
}

void Weapon::SetTrailEnable(bool isEnable) {
    for (auto& trail : trails)
        if (trail) trail->emitting = isEnable;
}

void Weapon::Fire(Vector3 direction) {
    if (gun) gun->Fire(direction);
}

void Weapon::UnArmed() {
    isUnarmed = true;
    if (!weaponType) return;
    auto& type = *weaponType;
    type.SetParent(level ? &level->GetTransform() : nullptr, true);
    SetTrailEnable(false);
    if (auto* body = type.Owner().GetComponent<engine::RigidBody>()) {
        body->SetKinematic(false);
        body->AddTorque(torque, engine::ForceMode::Acceleration);
        auto& random = GetWorld().GetRandom();
        const float x = random.Range(-100.0f, 100.0f);
        const float z = random.Range(-100.0f, 100.0f);
        body->AddForce({x, 200.0f, z}, engine::ForceMode::Force);
    }
    if (lethal) GetWorld().Destroy(*lethal);
    // The type now belongs to the level: a second drop must not push it again.
    weaponType = nullptr;
    trails.clear();
    lethal = nullptr;
    gun = nullptr;
}
