#pragma once
/// Weapon: a weapon holder. Its direct children are the weapon types (one shown at a
/// time), handed between holders by child index, so every holder a type can move
/// between lists the same types in the same order. An arm's holder changes type with
/// SetIndex and drops it with UnArmed; a short-lived holder (dragged from the menu,
/// lying on the track) flies onto an arm with Snap in 0.5 s, hands its type over,
/// vanishes and is destroyed 1 s later. An arm dropped at its fighter's death never
/// takes a type again. Sizes are factors of the starting local scale.

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "template/flow/LevelController.hpp"

#include <vector>

class LethalWeapon;
class Gun;

class Weapon : public engine::Component {
    WHIRL_TYPE(Weapon, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Weapon>& t);

    /// Where dropped weapon types go; found on the own object or an ancestor when empty.
    engine::Ref<Mirefold::LevelController> level;
    bool isSnapped = false;          ///< a flight onto an arm has finished
    engine::Vector3 torque;          ///< spin (acceleration) given to a dropped type
    bool isRanged = false;           ///< a type with a gun was taken; never cleared
    engine::Ref<engine::AudioClip> snapSound;
    bool showTrailWhenSnap = false;  ///< the receiving arm's trails go on at landing
    float minSize = 1;
    float maxSize = 1;
    bool startMinSize = true;        ///< start at minSize (else at size 1, clamped)
    engine::Ref<engine::Transform> snapWeaponArm;   ///< the arm holder being flown to
    engine::Ref<engine::Transform> snapWeaponType;  ///< its child of this type index
    engine::Ref<engine::AudioSource> audioSource;
    engine::Vector3 startPos;
    engine::Quaternion startRot;
    engine::Vector3 weaponStartPos;
    engine::Quaternion weaponStartRot;
    engine::Vector3 startScale{1, 1, 1};  ///< the scale of size factor 1
    int index = 0;                        ///< child index of the current type
    engine::Ref<engine::Transform> weaponType;  ///< empty when the holder shows nothing
    float t = -1;                               ///< flight progress; -1 when idle
    std::vector<engine::Ref<engine::TrailRenderer>> trails;
    engine::Ref<LethalWeapon> lethal;
    engine::Ref<Gun> gun;
    float currentSize = 1;
    bool isUnarmed = false;  ///< set by UnArmed (the fighter died); the holder takes no type again

    /// Shows child `newIndex` as the current type; ignored once the holder is unarmed.
    void SetIndex(int newIndex);
    void Snap(engine::Transform& weaponArm);
    void SnapDone();
    void SetTrailEnable(bool isEnable);
    /// Fires the current type's gun, if it has one, along a world direction.
    void Fire(engine::Vector3 direction);
    void UnArmed();
    /// Size factor, clamped to [minSize, maxSize]; a value that is not finite is refused
    /// with an error in the log and the size stays.
    void SetSize(float size);
    void ChangeSize(float amount);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void TakeType(engine::Transform& type);
    void CheckType();
    void StepFlight();
};
