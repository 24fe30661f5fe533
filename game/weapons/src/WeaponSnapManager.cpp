/*
 * Runs the drag of a weapon from button press to drop. InstantiateWeapon creates it, OnUpdate
 * pulls it toward the pointer, and then either CheckWeaponSnap sends it to an arm or
 * ReleaseWeaponButton destroys it. `isSnapping` is true only while a drag is on and decides who
 * may touch the weapon; `weapon` stays set after a drop so that the final routine can watch it
 * land. The list of snapping points shrinks with each drop, and emptying it starts that routine.
 */
#include "game/weapons/WeaponSnapManager.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "game/player/CharacterState.hpp"
#include "game/weapons/Weapon.hpp"
#include "game/weapons/WeaponSnapper.hpp"

#include <algorithm>

void WeaponSnapManager::Describe(engine::TypeBuilder<WeaponSnapManager>& t) {
    t.Field("weaponSnappers", &WeaponSnapManager::weaponSnappers, "the free snapping points, in priority order");
    t.Field("weaponPrefab", &WeaponSnapManager::weaponPrefab, "weapon holder template with every weapon type");
    t.Field("characterState", &WeaponSnapManager::characterState, "the character told when all points are taken");
    t.Operation("InstantiateWeapon", &WeaponSnapManager::InstantiateWeapon);
    t.Operation("CheckWeaponSnap", &WeaponSnapManager::CheckWeaponSnap);
    t.Operation("ReleaseWeaponButton", &WeaponSnapManager::ReleaseWeaponButton);
}

// Fixed here once; moving the manager later does not move the drag plane.
void WeaponSnapManager::OnStart() { plane = engine::Plane({0, 0, -1}, GetTransform().Position()); }

engine::Vector2 WeaponSnapManager::PointerPosition() const {
    const auto* input = engine::Input::Find(GetWorld());
    return input ? input->PointerPosition() : engine::Vector2{};
}

engine::Vector3 WeaponSnapManager::GetWorldPositionOnPlane(engine::Vector2 screenPosition) const {
    const auto* cam = engine::Camera::Main(GetWorld());
    // With no camera, or a ray that misses the plane, the manager's own position stands in.
    if (!cam) return GetTransform().Position();
    const auto ray = cam->ScreenPointToRay(screenPosition);
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return GetTransform().Position();
    // A ray from z = -10 along (0, 0, 1) meets a plane at z = 0 with `enter` 10, which gives a
    // point at z = 0.
    return ray.origin + ray.direction * enter;
}

void WeaponSnapManager::InstantiateWeapon(int index) {
    if (!weaponPrefab) return;
    // A second finger on another button while a drag runs would leave the first
    // weapon hanging in the air for good: that drag ends here.
    if (isSnapping && weapon) GetWorld().Destroy(weapon->Owner());
    const auto at = GetWorldPositionOnPlane(PointerPosition());
    // Parented under the root, so the holder's search through its ancestors can reach a level
    // controller there.
    auto& object = engine::Instantiate(GetWorld(), *weaponPrefab, at, engine::Quaternion::Identity(),
                                       GetTransform().Root());
    weapon = object.GetComponent<Weapon>();
    // A template without a Weapon starts no drag, so later updates and releases ignore it.
    isSnapping = static_cast<bool>(weapon);
    if (weapon) weapon->SetIndex(index);
}

void WeaponSnapManager::OnUpdate() {
    if (!isSnapping || !weapon) return;
    const auto goal = GetWorldPositionOnPlane(PointerPosition());
    auto& transform = weapon->GetTransform();
    // `v` carries the smoothing velocity from one frame to the next and must not be reset in
    // between.
    transform.SetPosition(engine::Vector3::SmoothDamp(transform.Position(), goal, v, kDragSmoothTime, DeltaTime()));
}

bool WeaponSnapManager::CheckWeaponSnap() {
    if (!isSnapping || !weapon) return false;
    // If the pointer is over several points, the earliest in the list wins.
    const auto over = std::find_if(weaponSnappers.begin(), weaponSnappers.end(),
                                   [](const engine::Ref<WeaponSnapper>& s) { return s && s->isMouseOver; });
    if (over == weaponSnappers.end()) return false;
    // Refers to the snapper itself and not to its list entry.
    auto& snapper = **over;
    if (snapper.weaponArm) weapon->Snap(*snapper.weaponArm);
    snapper.Owner().SetActive(false);
    weaponSnappers.erase(over);
    // Ends the drag, so OnUpdate stops pulling the weapon out of its flight and the Release that
    // follows does not destroy it.
    isSnapping = false;
    if (weaponSnappers.empty()) StartRoutine(CRSnapWeaponThenMove());
    return true;
}

void WeaponSnapManager::ReleaseWeaponButton() {
    if (!isSnapping) return;
    if (weapon) GetWorld().Destroy(weapon->Owner());
    isSnapping = false;
}

engine::Routine WeaponSnapManager::CRSnapWeaponThenMove() {
    // Watches the last weapon dropped. It still exists for a second after it sets `isSnapped`, and
    // the check has to see the flag in that time.
    co_await engine::WaitUntil([this] { return weapon && weapon->isSnapped; });
    if (characterState) characterState->ReadyToMove();
}
