#pragma once
/// VirtualJoyStickSharedData: the data asset through which movement code and visuals
/// read a floating on-screen joystick. It holds only settings; live values come from
/// the registered Source (the last VirtualJoyStick created), and without a live source
/// every reader sees an idle joystick. The asset database owns the asset; the source is
/// a reference that may vanish. Positions and lengths in screen pixels (z = 0).

#include "engine/core/Asset.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace Mirefold {

class VirtualJoyStickSharedData : public engine::Asset {
    WHIRL_TYPE(VirtualJoyStickSharedData, engine::Asset)

public:
    /// A live pointer reader. Implementers must be engine objects (components), so the
    /// asset can tell when one is gone.
    class Source {
    public:
        virtual ~Source() = default;
        virtual engine::Vector3 GetCurrent() const = 0;
        virtual engine::Vector3 GetMouseDown() const = 0;
        virtual bool GetDragging() const = 0;
    };

    static void Describe(engine::TypeBuilder<VirtualJoyStickSharedData>& t);

    float DragSize = 200;  ///< pixels of drag that count as full strength; > 0
    bool Clamp = true;
    bool MouseDownFollow = false;

    /// Replaces the source; null, or a source that is not an engine object, clears it
    /// (the latter with an error, since its lifetime could not be followed).
    void SetSource(Source* source);

    engine::Vector3 MouseDown() const;
    engine::Vector3 CurrentMouse() const;
    bool Dragging() const;
    /// CurrentMouse − MouseDown while dragging, else zero.
    engine::Vector3 RawDragVector() const;
    /// The drag over DragSize (length at most 1 with Clamp); zero without a drag.
    engine::Vector3 NormalizedDrag() const;
    /// Where the knob goes: the pointer, kept within DragSize of the press with Clamp.
    engine::Vector3 ClampedCurrentMouse() const { return GetClampedCurrentMouse(); }

private:
    const Source* LiveSource() const;
    engine::Vector3 GetClampedCurrentMouse() const;

    engine::Ref<engine::Object> sourceObject_;
    Source* source_ = nullptr;
};

}  // namespace Mirefold
