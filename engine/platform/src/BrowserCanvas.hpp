#pragma once
// The page's canvas as the window of the browser build: its drawing buffer follows the
// size the page gives it, and touches on it become touch events of the world's Input
// (emscripten's GLFW would turn them into mouse presses without positions). Browser
// builds only.

#include <emscripten/html5.h>

#include <vector>

#include "engine/input/InputEvent.hpp"

namespace engine {

class BrowserCanvas {
public:
    /// Listens to touches on the page's canvas (the one emscripten's GLFW draws on) until
    /// destroyed; events go to `queue`, which must outlive this object.
    explicit BrowserCanvas(std::vector<InputEvent>& queue);
    ~BrowserCanvas();
    BrowserCanvas(const BrowserCanvas&) = delete;
    BrowserCanvas& operator=(const BrowserCanvas&) = delete;

    /// Sizes the drawing buffer to the canvas's size on the page in device pixels (the
    /// pixel ratio capped, so a dense phone screen does not quadruple the work).
    void FitToPage();
    /// The drawing buffer's size in pixels (0 x 0 when the page has no canvas).
    void Size(int& width, int& height) const;

    /// Queues the touches that changed in one browser touch event.
    void OnTouch(int eventType, const EmscriptenTouchEvent& event);

private:
    std::vector<InputEvent>* queue_;
};

}  // namespace engine
