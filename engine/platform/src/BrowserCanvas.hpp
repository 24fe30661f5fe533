#pragma once
// The page's canvas as the window of the browser build: its drawing buffer follows the
// size the page gives it, and touches on it become touch events of the world's Input
// (emscripten's GLFW would turn them into mouse presses without positions). Browser
// builds only.

#include <GLFW/glfw3.h>
#include <emscripten/html5.h>

#include <vector>

#include "engine/input/InputEvent.hpp"

namespace engine {

class BrowserCanvas {
public:
    /// Listens to touches on the canvas of `window` until destroyed; events go to `queue`,
    /// which must outlive this object.
    BrowserCanvas(GLFWwindow* window, std::vector<InputEvent>& queue);
    ~BrowserCanvas();
    BrowserCanvas(const BrowserCanvas&) = delete;
    BrowserCanvas& operator=(const BrowserCanvas&) = delete;

    /// Sizes the drawing buffer to the canvas's size on the page in device pixels (the
    /// pixel ratio capped, so a dense phone screen does not quadruple the work).
    void FitToPage();

    /// Queues the touches that changed in one browser touch event.
    void OnTouch(int eventType, const EmscriptenTouchEvent& event);

private:
    GLFWwindow* window_;
    std::vector<InputEvent>* queue_;
};

}  // namespace engine
