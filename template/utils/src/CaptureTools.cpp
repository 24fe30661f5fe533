/*
 * Handles keys and pointer input for taking screenshots, freezing game time and showing a hand
 * that follows the pointer. SimpleScreenshot polls its two keys each frame and passes a finished
 * path to the render module. VideoRecordingFingerController feeds the pointer to lazyTransform as
 * a target, then copies the position that component's object has reached into its canvas
 * rectangle. Both do nothing in a frame where the world has no Input.
 */
#include "template/utils/CaptureTools.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderModule.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

#include <filesystem>
#include <system_error>

namespace Mirefold {

using engine::Input;
using engine::Key;
using engine::Vector3;

void SimpleScreenshot::Describe(engine::TypeBuilder<SimpleScreenshot>& t) {
    t.Field("location", &SimpleScreenshot::location, "folder of the screenshot");
    t.Field("fileName", &SimpleScreenshot::fileName, "file name without extension");
    t.Field("stopTimeKey", &SimpleScreenshot::stopTimeKey, "freezes and resumes game time");
    t.Field("screenshotKey", &SimpleScreenshot::screenshotKey, "writes the screenshot");
    t.Operation("TakeScreenshot", &SimpleScreenshot::TakeScreenshot);
}

// Returns false when the folder cannot be made or the world has no render module; otherwise the
// result is that of the capture call.
bool SimpleScreenshot::TakeScreenshot() {
    const std::string path = ScreenshotPath();
    std::error_code error;
    // An empty location is skipped because there is no folder to make. The error_code overload
    // reports failure without throwing for it, and a folder that already exists is not an error.
    if (!location.empty()) std::filesystem::create_directories(location, error);
    if (error) {
        engine::Log::Errorf("SimpleScreenshot", "cannot make the folder '{}' for '{}': {}", location, path,
                            error.message());
        return false;
    }
    engine::RenderModule* render = engine::RenderModule::Find(GetWorld());
    if (!render) {
        engine::Log::Errorf("SimpleScreenshot", "no screenshot '{}': this world draws nothing", path);
        return false;
    }
    return render->CaptureScreenshot(path);
}

void SimpleScreenshot::OnUpdate() {
    const Input* input = Input::Find(GetWorld());
    if (!input) return;
    // Key::Unknown switches a binding off. The freeze is handled before the screenshot, so
    // pressing both keys in one frame changes the time scale first.
    if (stopTimeKey != Key::Unknown && input->GetKeyDown(stopTimeKey)) {
        isTimeStopped = !isTimeStopped;
        // Resuming sets the scale to 1; a different scale set before the freeze is not restored.
        GetWorld().SetTimeScale(isTimeStopped ? 0.0f : 1.0f);
    }
    if (screenshotKey != Key::Unknown && input->GetKeyDown(screenshotKey)) TakeScreenshot();
}

void ScreenShotConfiguration::Describe(engine::TypeBuilder<ScreenShotConfiguration>& t) {
    t.Field("width", &ScreenShotConfiguration::width, "pixels");
    t.Field("height", &ScreenShotConfiguration::height, "pixels");
    t.Field("destinationFolder", &ScreenShotConfiguration::destinationFolder);
}

void ScreenShotHelper::Describe(engine::TypeBuilder<ScreenShotHelper>& t) {
    t.Field("screenShotConfigurations", &ScreenShotHelper::screenShotConfigurations);
    t.Field("captureKeyCode", &ScreenShotHelper::captureKeyCode);
    t.Field("overcanvasPositionOffset", &ScreenShotHelper::overcanvasPositionOffset);
}

void VideoRecordingFingerController::Describe(engine::TypeBuilder<VideoRecordingFingerController>& t) {
    t.Field("lazyTransform", &VideoRecordingFingerController::lazyTransform, "moves the hand after the pointer");
    t.Field("mouseDownScale", &VideoRecordingFingerController::mouseDownScale, "hand scale while pressed");
}

void VideoRecordingFingerController::OnStart() {
    engine::Transform& self = GetTransform();
    // The hand is the first child. Without children handImage_ is not set here, which is why
    // OnUpdate tests it before toggling.
    if (self.ChildCount() > 0) handImage_ = &self.Child(0).Owner();
}

void VideoRecordingFingerController::OnUpdate() {
    const Input* input = Input::Find(GetWorld());
    if (!input) return;
    // Comes before the lazyTransform test, so the hand can be shown and hidden even when nothing
    // follows the pointer.
    if (input->GetKeyDown(Key::Space) && handImage_) handImage_->SetActive(!handImage_->IsActiveSelf());
    if (!lazyTransform) return;
    const engine::Vector2 pointer = input->PointerPosition();
    lazyTransform->SetPosition({pointer.x, pointer.y, 0});
    if (input->GetPointerDown()) lazyTransform->SetLocalScale(Vector3::One() * mouseDownScale);
    // Tested after the press, so a press and release within one frame end at the normal scale.
    if (input->GetPointerUp()) lazyTransform->SetLocalScale(Vector3::One());
    ShowOnCanvas();
}

// Needs lazyTransform to be set, which OnUpdate checks before calling. An object without a
// RectTransform is left to its world position alone.
void VideoRecordingFingerController::ShowOnCanvas() {
    auto* rect = lazyTransform->Owner().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto* canvas = lazyTransform->Owner().GetComponentInParent<engine::Canvas>(true);
    // Falls back to 1 without a canvas or with a scale factor of 0 or less, so the division below
    // stays finite.
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    const Vector3 eased = lazyTransform->GetTransform().Position();
    // Both anchors go to the lower-left corner so that the anchored position counts from there, as
    // pointer pixels do. A pixel position of 960 at scale factor 2 becomes 480 canvas units.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {eased.x / scale, eased.y / scale};
}

}  // namespace Mirefold
