#pragma once
/// VirtualJoyStickVisual: shows a joystick on its canvas while it is dragged: one image
/// at the press point and the knob at the (clamped) pointer. Owned by its scene object
/// (a canvas element); the images, their rectangle transforms and the canvas are
/// references taken on creation that may vanish. Screen positions in pixels, anchored
/// positions in canvas units from the canvas's lower-left corner.

#include "engine/core/Component.hpp"
#include "template/utils/VirtualJoyStickSharedData.hpp"

namespace engine {
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace Mirefold {

class VirtualJoyStickVisual : public engine::Component {
    WHIRL_TYPE(VirtualJoyStickVisual, engine::Component)

public:
    static void Describe(engine::TypeBuilder<VirtualJoyStickVisual>& t);

    engine::Ref<VirtualJoyStickSharedData> data;
    engine::Ref<engine::Image> mouseDownImage;
    engine::Ref<engine::Image> mouseCurrImage;
    engine::Ref<engine::Canvas> parentCanvas;
    engine::Ref<engine::RectTransform> mouseDownRectTransform;
    engine::Ref<engine::RectTransform> mouseCurrRectTransform;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::Vector3 ConvertScreenToCanvasSpace(engine::Vector3 screenPos) const;
    void Place(engine::RectTransform* rect, engine::Vector3 screenPos) const;
};

}  // namespace Mirefold
