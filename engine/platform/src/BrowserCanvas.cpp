#include "BrowserCanvas.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// Beyond twice the page's pixels a phone's screen shows no more detail in a moving game,
// and the fill cost grows with the square.
constexpr double kMaxPixelRatio = 2.0;

EM_BOOL HandleTouch(int eventType, const EmscriptenTouchEvent* event, void* self) {
    static_cast<BrowserCanvas*>(self)->OnTouch(eventType, *event);
    return EM_TRUE;  // handled: no scrolling, zooming or emulated mouse clicks after it
}

}  // namespace

BrowserCanvas::BrowserCanvas(std::vector<InputEvent>& queue) : queue_(&queue) {
    // Emscripten's GLFW listens to touches as mouse buttons but cannot place them; this
    // class reports them instead, as touches.
    // clang-format off
    EM_ASM({
        const canvas = Module["canvas"];
        canvas.removeEventListener("touchmove", GLFW.onMousemove, true);
        canvas.removeEventListener("touchstart", GLFW.onMouseButtonDown, true);
        canvas.removeEventListener("touchcancel", GLFW.onMouseButtonUp, true);
        canvas.removeEventListener("touchend", GLFW.onMouseButtonUp, true);
    });
    // clang-format on
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, HandleTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, HandleTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, HandleTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, HandleTouch);
}

BrowserCanvas::~BrowserCanvas() {
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
}

void BrowserCanvas::FitToPage() {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    const int width = static_cast<int>(std::lround(cssWidth * ratio));
    const int height = static_cast<int>(std::lround(cssHeight * ratio));
    if (width <= 0 || height <= 0) return;  // hidden: keep the last size
    int currentWidth = 0, currentHeight = 0;
    Size(currentWidth, currentHeight);
    if (currentWidth == width && currentHeight == height) return;
    // Set on the element itself: emscripten's GLFW would also pin the element's size on
    // the page, which must stay the page's to choose.
    emscripten_set_canvas_element_size(kCanvas, width, height);
    queue_->push_back(InputEvent::ScreenResize(width, height));
}

void BrowserCanvas::Size(int& width, int& height) const {
    if (emscripten_get_canvas_element_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS)
        width = height = 0;
}

void BrowserCanvas::OnTouch(int eventType, const EmscriptenTouchEvent& event) {
    double cssWidth = 1, cssHeight = 1;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    int width = 1, height = 1;
    Size(width, height);
    const double sx = cssWidth > 0 ? width / cssWidth : 1.0;
    const double sy = cssHeight > 0 ? height / cssHeight : 1.0;
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event.touches[i];
        if (!touch.isChanged) continue;
        // The page measures from the top left in CSS pixels; the screen from the bottom
        // left in drawing-buffer pixels.
        const Vector2 p{static_cast<float>(touch.targetX * sx),
                        static_cast<float>(height - touch.targetY * sy)};
        const int id = static_cast<int>(touch.identifier);
        switch (eventType) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                queue_->push_back(InputEvent::Press(p, PointerDevice::Touch, id));
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                queue_->push_back(InputEvent::Move(p, PointerDevice::Touch, id));
                break;
            default:  // end and cancel both lift the finger
                queue_->push_back(InputEvent::Release(p, PointerDevice::Touch, id));
                break;
        }
    }
}

}  // namespace engine
