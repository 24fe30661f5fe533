#include "game/player/PointerRelocator.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "game/player/CharacterMovement.hpp"

void PointerRelocator::Describe(engine::TypeBuilder<PointerRelocator>& t) {
    t.Field("pointer", &PointerRelocator::pointer, "the pointer marker this view moves").Required();
    t.Field("sensitivity", &PointerRelocator::sensitivity, "distance of the pointer plane in front of the view");
    t.Field("character", &PointerRelocator::character, "the character that SetPointer hands the marker to");
    t.Operation("SetPointer", &PointerRelocator::SetPointer);
}

void PointerRelocator::OnStart() {
    UpdatePlane();
    cam = Owner().GetComponent<engine::Camera>();
}

void PointerRelocator::UpdatePlane() {
    const auto forward = GetTransform().Forward();
    // With a perspective camera, a plane twice as far away makes the same screen drag move the
    // marker twice as far.
    plane = engine::Plane(-forward, GetTransform().Position() + forward * sensitivity);
}

void PointerRelocator::OnUpdate() {
    UpdatePlane();
    const auto* input = engine::Input::Find(GetWorld());
    // Without a pointer position the marker stays where it was last put.
    if (!pointer || !input || !input->HasPointerPosition()) return;
    const auto screen = input->PointerPosition();
    pointer->SetPosition(GetWorldPositionOnPlane({screen.x, screen.y, 0}));
}

engine::Vector3 PointerRelocator::GetWorldPositionOnPlane(engine::Vector3 screenPosition) const {
    if (!cam) return pointer->Position();
    const auto ray = cam->ScreenPointToRay({screenPosition.x, screenPosition.y});
    float enter = 0;
    // A ray parallel to the plane (a sensitivity of 0 or less) leaves the marker put.
    if (!plane.Raycast(ray, enter)) return pointer->Position();
    return ray.origin + ray.direction * enter;
}

void PointerRelocator::SetPointer() {
    if (character) character->pointer = pointer;
}
