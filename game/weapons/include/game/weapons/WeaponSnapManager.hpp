#pragma once
/// WeaponSnapManager: one per level that asks for weapons before the run. A button
/// press starts a drag: a weapon holder from `weaponPrefab`, showing the chosen type,
/// follows the finger on a plane facing -z through the manager's starting position. A
/// release over a free snapping point sends it flying onto that arm; elsewhere it is
/// destroyed. When the last point is taken and its weapon has landed, the character
/// is told it is ready to move. Dragged weapons belong to the level (under its root).
///
/// While a drag is on, the dragged weapon is pass-through for the pointer (unless
/// `draggedBlocksPointer`), so the snapping point under the finger still hears the
/// pointer over it however close the weapon follows; the point the weapon would land on
/// shows its `highlight`. The weapon approaches the pointer with a smooth time of
/// `dragSmoothTime` seconds (0: it is under the pointer every frame).

#include "engine/core/Component.hpp"
#include "engine/data/ObjectTemplate.hpp"
#include "engine/math/Plane.hpp"

#include <vector>

class CharacterState;
class Weapon;
class WeaponSnapper;

class WeaponSnapManager : public engine::Component {
    WHIRL_TYPE(WeaponSnapManager, engine::Component)

public:
    static void Describe(engine::TypeBuilder<WeaponSnapManager>& t);

    static constexpr float kDragSmoothTime = 0.15f;

    std::vector<engine::Ref<WeaponSnapper>> weaponSnappers;  ///< the points still free
    engine::Ref<engine::ObjectTemplate> weaponPrefab;         ///< a holder with every weapon type
    engine::Ref<CharacterState> characterState;
    float dragSmoothTime = kDragSmoothTime;  ///< seconds; 0 puts the weapon at the pointer each frame
    bool draggedBlocksPointer = false;       ///< false: the pointer sees through the dragged weapon
    /// Hold the weapon by the middle of the type it shows (that type's origin) rather than
    /// by the holder's pivot, which sits at the grip end of every type.
    bool centerShownTypeOnPointer = false;
    engine::Plane plane;
    bool isSnapping = false;
    engine::Ref<Weapon> weapon;  ///< the dragged weapon, or the last one dropped
    engine::Vector3 v;

    void InstantiateWeapon(int index);
    bool CheckWeaponSnap();
    void ReleaseWeaponButton();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Routine CRSnapWeaponThenMove();
    engine::Vector3 GetWorldPositionOnPlane(engine::Vector2 screenPosition) const;
    engine::Vector2 PointerPosition() const;
    /// Where the holder goes for the pointer's point on the plane.
    engine::Vector3 HolderGoal(engine::Vector3 pointOnPlane) const;
    void FollowPointer();
    /// Ends the drag of `weapon` (if one is on): clears its pass-through mark and, when
    /// `destroy`, destroys it. Highlights go out.
    void EndDrag(bool destroy);
    void SetDraggedPassThrough(bool passThrough);
    /// Lights the first free point the pointer is over while a drag is on; all others dark.
    void ShowHighlight();
};
