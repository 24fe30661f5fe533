/*
 * Shows a joystick as two images, one at the press point and one at the pointer, visible only
 * during a drag. OnCreate finds the canvas and the images' rects once; OnUpdate then sets
 * visibility and moves the rects, converting screen positions to canvas units on the way.
 */
#include "template/utils/VirtualJoyStickVisual.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Mirefold {

using engine::RectTransform;
using engine::Vector3;

namespace {
// A missing image gives null, which AnchorAtLowerLeft and Place both skip.
RectTransform* RectOf(engine::Image* image) {
    return image ? image->Owner().GetComponent<RectTransform>() : nullptr;
}
// Makes anchoredPosition count from the lower left corner, which Place relies on when it writes a
// converted screen position there.
void AnchorAtLowerLeft(RectTransform* rect) {
    if (!rect) return;
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
}
void Show(engine::Image* image, bool visible) {
    if (image) image->SetEnabled(visible);
}
}  // namespace

void VirtualJoyStickVisual::Describe(engine::TypeBuilder<VirtualJoyStickVisual>& t) {
    t.Field("data", &VirtualJoyStickVisual::data);
    t.Field("mouseDownImage", &VirtualJoyStickVisual::mouseDownImage);
    t.Field("mouseCurrImage", &VirtualJoyStickVisual::mouseCurrImage);
    t.Field("parentCanvas", &VirtualJoyStickVisual::parentCanvas);
    t.Field("mouseDownRectTransform", &VirtualJoyStickVisual::mouseDownRectTransform);
    t.Field("mouseCurrRectTransform", &VirtualJoyStickVisual::mouseCurrRectTransform);
}

void VirtualJoyStickVisual::OnCreate() {
    parentCanvas = Owner().GetComponentInParent<engine::Canvas>(true);
    // Looked up only here, so an image assigned later would be shown or hidden but not moved.
    mouseDownRectTransform = RectOf(mouseDownImage.Get());
    mouseCurrRectTransform = RectOf(mouseCurrImage.Get());
    AnchorAtLowerLeft(mouseDownRectTransform.Get());
    AnchorAtLowerLeft(mouseCurrRectTransform.Get());
}

void VirtualJoyStickVisual::OnUpdate() {
    const bool dragging = data && data->Dragging();
    // Set before the early return, so that the images also disappear once the drag ends.
    Show(mouseDownImage.Get(), dragging);
    Show(mouseCurrImage.Get(), dragging);
    if (!dragging) return;
    // A drag implies that data is set, so it needs no further test here.
    Place(mouseDownRectTransform.Get(), data->MouseDown());
    Place(mouseCurrRectTransform.Get(), data->ClampedCurrentMouse());
}

Vector3 VirtualJoyStickVisual::ConvertScreenToCanvasSpace(Vector3 screenPos) const {
    const engine::Canvas* canvas = parentCanvas.Get();
    // At a scale factor of 2 the screen position (200, 100) becomes (100, 50) on the canvas.
    // Without a canvas, or with a factor that is not positive, the position stays as it is.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0 ? screenPos / scale : screenPos;
}

void VirtualJoyStickVisual::Place(RectTransform* rect, Vector3 screenPos) const {
    if (!rect) return;
    const Vector3 canvasPos = ConvertScreenToCanvasSpace(screenPos);
    rect->anchoredPosition = {canvasPos.x, canvasPos.y};
}

}  // namespace Mirefold
