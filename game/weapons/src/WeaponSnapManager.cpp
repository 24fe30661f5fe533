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
    t.Field("weaponPrefab", &WeaponSnapManager::weaponPrefab, "weapon holder template with every weapon type").Required();
    t.Field("characterState", &WeaponSnapManager::characterState, "the character told when all points are taken").Required();
    t.Field("dragSmoothTime", &WeaponSnapManager::dragSmoothTime,
            "seconds the dragged weapon takes to catch up with the pointer; 0: under the pointer every frame")
        .Range(0, 10);
    t.Field("draggedBlocksPointer", &WeaponSnapManager::draggedBlocksPointer,
            "the dragged weapon hides what lies under it from the pointer (false: the point under it still hears it)");
    t.Field("centerShownTypeOnPointer", &WeaponSnapManager::centerShownTypeOnPointer,
            "hold the dragged weapon by the middle of its shown type, not by the holder's pivot");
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
    if (isSnapping) EndDrag(true);
    const auto at = GetWorldPositionOnPlane(PointerPosition());
    auto& object = engine::Instantiate(GetWorld(), *weaponPrefab, at, engine::Quaternion::Identity(),
                                       GetTransform().Root());
    weapon = object.GetComponent<Weapon>();
    isSnapping = static_cast<bool>(weapon);
    if (!weapon) return;
    weapon->SetIndex(index);
    v = engine::Vector3::Zero();
    weapon->GetTransform().SetPosition(HolderGoal(at));
    SetDraggedPassThrough(!draggedBlocksPointer);
}

engine::Vector3 WeaponSnapManager::HolderGoal(engine::Vector3 pointOnPlane) const {
    if (!centerShownTypeOnPointer || !weapon || !weapon->weaponType) return pointOnPlane;
    return pointOnPlane - (weapon->weaponType->Position() - weapon->GetTransform().Position());
}

void WeaponSnapManager::FollowPointer() {
    const auto goal = HolderGoal(GetWorldPositionOnPlane(PointerPosition()));
    auto& transform = weapon->GetTransform();
    if (dragSmoothTime <= 0) {
        transform.SetPosition(goal);
        v = engine::Vector3::Zero();
        return;
    }
    transform.SetPosition(engine::Vector3::SmoothDamp(transform.Position(), goal, v, dragSmoothTime, DeltaTime()));
}

void WeaponSnapManager::OnUpdate() {
    // Out of a drag the highlights are already dark: EndDrag put them out.
    if (!isSnapping) return;
    if (weapon) FollowPointer();
    ShowHighlight();
}

void WeaponSnapManager::ShowHighlight() {
    const WeaponSnapper* lit = nullptr;
    if (isSnapping && weapon)
        for (const auto& snapper : weaponSnappers)
            if (snapper && snapper->isMouseOver) {
                lit = snapper.Get();
                break;
            }
    for (const auto& snapper : weaponSnappers)
        if (snapper && snapper->highlight) snapper->highlight->SetActive(snapper.Get() == lit);
}

void WeaponSnapManager::SetDraggedPassThrough(bool passThrough) {
    auto* input = engine::Input::Find(GetWorld());
    if (input && weapon) input->SetPointerPassThrough(weapon->Owner(), passThrough);
}

void WeaponSnapManager::EndDrag(bool destroy) {
    SetDraggedPassThrough(false);
    if (destroy && weapon) GetWorld().Destroy(weapon->Owner());
    isSnapping = false;
    ShowHighlight();
}

bool WeaponSnapManager::CheckWeaponSnap() {
    if (!isSnapping || !weapon) return false;
    const auto over = std::find_if(weaponSnappers.begin(), weaponSnappers.end(),
                                   [](const engine::Ref<WeaponSnapper>& s) { return s && s->isMouseOver; });
    if (over == weaponSnappers.end()) return false;
    auto& snapper = **over;
    if (snapper.weaponArm) weapon->Snap(*snapper.weaponArm);
    snapper.Owner().SetActive(false);
    weaponSnappers.erase(over);
    EndDrag(false);
    if (weaponSnappers.empty()) StartRoutine(CRSnapWeaponThenMove());
    return true;
}

void WeaponSnapManager::ReleaseWeaponButton() {
    if (isSnapping) EndDrag(true);
}

engine::Routine WeaponSnapManager::CRSnapWeaponThenMove() {
    // Watches the last weapon dropped. It still exists for a second after it sets `isSnapped`, and
    // the check has to see the flag in that time.
    co_await engine::WaitUntil([this] { return weapon && weapon->isSnapped; });
    if (characterState) characterState->ReadyToMove();
}
