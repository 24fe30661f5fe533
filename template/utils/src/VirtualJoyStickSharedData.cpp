/*
 * Connects a joystick with the code that reads its drag, through an asset both refer to. The
 * joystick sets itself as the source, and each reading asks that source afresh, so no pointer
 * state is stored here. Without a live source the positions read as zero and nothing is dragged.
 */
#include "template/utils/VirtualJoyStickSharedData.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace Mirefold {

using engine::Vector3;

void VirtualJoyStickSharedData::Describe(engine::TypeBuilder<VirtualJoyStickSharedData>& t) {
    t.Field("DragSize", &VirtualJoyStickSharedData::DragSize,
            "drag length for full strength, screen pixels").Positive(100000);
    t.Field("Clamp", &VirtualJoyStickSharedData::Clamp);
    t.Field("MouseDownFollow", &VirtualJoyStickSharedData::MouseDownFollow);
}

// A later source replaces the earlier one, and null clears it. The object pointer is kept beside
// the interface because LiveSource uses it to tell whether the source still exists; a source that
// is no engine object is therefore refused and leaves none set.
void VirtualJoyStickSharedData::SetSource(Source* source) {
    auto* object = dynamic_cast<engine::Object*>(source);
    if (source && !object) {
        engine::Log::Error("VirtualJoyStickSharedData",
                           "'" + Name() + "': a joystick source must be an engine object");
    }
    sourceObject_ = object;
    source_ = object ? source : nullptr;
}

const VirtualJoyStickSharedData::Source* VirtualJoyStickSharedData::LiveSource() const {
    // The asset outlives scenes: a joystick destroyed with its scene must read as idle.
    return sourceObject_ ? source_ : nullptr;
}

Vector3 VirtualJoyStickSharedData::MouseDown() const {
    const Source* s = LiveSource();
    return s ? s->GetMouseDown() : Vector3::Zero();
}

Vector3 VirtualJoyStickSharedData::CurrentMouse() const {
    const Source* s = LiveSource();
    return s ? s->GetCurrent() : Vector3::Zero();
}

bool VirtualJoyStickSharedData::Dragging() const {
    const Source* s = LiveSource();
    return s && s->GetDragging();
}

Vector3 VirtualJoyStickSharedData::RawDragVector() const {
    return Dragging() ? CurrentMouse() - MouseDown() : Vector3::Zero();
}

Vector3 VirtualJoyStickSharedData::NormalizedDrag() const {
    const Vector3 raw = RawDragVector();
    const float length = raw.Length();
    // Both values are divisors below, so zero has to leave here.
    if (length <= 0 || DragSize <= 0) return Vector3::Zero();
    // With a DragSize of 100, a drag of (30, 40) has length 50 and gives (0.3, 0.4). A drag of
    // (120, 160) has strength 2, which Clamp cuts to 1, giving (0.6, 0.8).
    float strength = length / DragSize;
    if (Clamp) strength = std::clamp(strength, 0.0f, 1.0f);
    return raw / length * strength;
}

Vector3 VirtualJoyStickSharedData::GetClampedCurrentMouse() const {
    if (!Clamp) return CurrentMouse();
    const Vector3 down = MouseDown();
    const Vector3 d = CurrentMouse() - down;
    if (RawDragVector().Length() <= DragSize) return down + d;
    // With a DragSize of 100 and a press at the origin, a pointer at (120, 160) is drawn back to
    // (60, 80).
    return down + d.Normalized() * DragSize;
}

}  // namespace Mirefold
