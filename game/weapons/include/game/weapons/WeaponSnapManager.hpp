#pragma once
/// WeaponSnapManager: one per level that asks for weapons before the run. A button
/// press starts a drag: a weapon holder from `weaponPrefab`, showing the chosen type,
/// follows the finger on a plane facing -z through the manager's starting position. A
/// release over a free snapping point sends it flying onto that arm; elsewhere it is
/// destroyed. When the last point is taken and its weapon has landed, the character
/// is told it is ready to move. Dragged weapons belong to the level (under its root).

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
};
