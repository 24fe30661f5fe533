#pragma once
/// VirtualJoyStick: reads the primary pointer every frame and serves it as the live
/// source of its VirtualJoyStickSharedData (registering on creation; the last one made
/// wins). Owned by its scene object; `data` is a reference to an asset. Positions in
/// screen pixels with the origin at the bottom left, z = 0.

#include "engine/core/Component.hpp"
#include "template/utils/VirtualJoyStickSharedData.hpp"

namespace Mirefold {

class VirtualJoyStick : public engine::Component, public VirtualJoyStickSharedData::Source {
    WHIRL_TYPE(VirtualJoyStick, engine::Component)

public:
    static void Describe(engine::TypeBuilder<VirtualJoyStick>& t);

    engine::Ref<VirtualJoyStickSharedData> data;
    engine::Vector3 current;
    engine::Vector3 mouseDown;
    bool dragging = false;

    engine::Vector3 GetCurrent() const override { return current; }
    engine::Vector3 GetMouseDown() const override { return mouseDown; }
    bool GetDragging() const override { return dragging; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void TrailPressPoint(const VirtualJoyStickSharedData& settings);
};

}  // namespace Mirefold
