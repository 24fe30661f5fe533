#include "template/utils/VirtualJoyStick.hpp"

#include "engine/input/Input.hpp"

namespace Mirefold {

using engine::Vector3;

void VirtualJoyStick::Describe(engine::TypeBuilder<VirtualJoyStick>& t) {
    t.Field("data", &VirtualJoyStick::data);
    t.Field("current", &VirtualJoyStick::current);
    t.Field("mouseDown", &VirtualJoyStick::mouseDown);
    t.Field("dragging", &VirtualJoyStick::dragging);
}

void VirtualJoyStick::OnCreate() {
    if (data) data->SetSource(this);
}

void VirtualJoyStick::OnUpdate() {
    const engine::Input* input = engine::Input::Find(GetWorld());
    if (!input) return;
    const engine::Vector2 pointer = input->PointerPosition();
    current = {pointer.x, pointer.y, 0};
    if (input->GetPointerDown()) {
        dragging = true;
        mouseDown = current;
    }
    if (input->GetPointerUp()) dragging = false;
    if (data) TrailPressPoint(*data);
}

// The press point trails the pointer at exactly the joystick's radius, drag or not: a
// new press replaces it anyway, so idle trailing is harmless.
void VirtualJoyStick::TrailPressPoint(const VirtualJoyStickSharedData& settings) {
    if (!settings.MouseDownFollow) return;
    const Vector3 offset = current - mouseDown;
    if (offset.Length() <= settings.DragSize) return;
    mouseDown = current - offset.Normalized() * settings.DragSize;
}

}  // namespace Mirefold
