#pragma once
/// PointerRelocator: on a view (an object with a camera). Every frame it puts its
/// pointer marker under the finger, on a plane `sensitivity` units in front of the
/// view and facing it, so a farther plane moves the marker more per pixel. SetPointer
/// hands the marker to the character: only the last marker handed over steers.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Plane.hpp"
#include "engine/render/Camera.hpp"

class CharacterMovement;

class PointerRelocator : public engine::Component {
    WHIRL_TYPE(PointerRelocator, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PointerRelocator>& t);

    engine::Ref<engine::Transform> pointer;      ///< the marker this view moves
    float sensitivity = 10;                      ///< plane distance in front of the view, units
    engine::Ref<CharacterMovement> character;    ///< receives the marker on SetPointer
    engine::Plane plane;
    engine::Ref<engine::Camera> cam;

    void SetPointer();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void UpdatePlane();
    engine::Vector3 GetWorldPositionOnPlane(engine::Vector3 screenPosition) const;
};
