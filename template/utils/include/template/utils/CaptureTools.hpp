#pragma once
/// Capture tools for making store images and promotional videos: key-triggered
/// screenshots with a time stop, capture settings, and an on-screen hand that trails
/// the pointer. Owned by their scene objects; they act only through their frame hooks.
/// Positions are screen pixels, origin bottom left.

#include "engine/core/Component.hpp"
#include "engine/input/Key.hpp"
#include "template/utils/LazyTransform.hpp"

#include <string>
#include <vector>

namespace Mirefold {

/// `stopTimeKey` freezes and resumes game time; `screenshotKey` writes the last drawn
/// frame to `location`/`fileName`.png, overwriting it, and makes the folder if needed.
class SimpleScreenshot : public engine::Component {
    WHIRL_TYPE(SimpleScreenshot, engine::Component)

public:
    static void Describe(engine::TypeBuilder<SimpleScreenshot>& t);

    std::string location;
    /// Without extension.
    std::string fileName;
    engine::Key stopTimeKey = engine::Key::Unknown;
    engine::Key screenshotKey = engine::Key::Unknown;

    bool IsTimeStopped() const { return isTimeStopped; }
    std::string ScreenshotPath() const { return location + "/" + fileName + ".png"; }
    /// False (logged) when nothing is drawn or the file cannot be written.
    bool TakeScreenshot();

protected:
    void OnUpdate() override;

private:
    bool isTimeStopped = false;
};

/// One capture size and where its images go.
struct ScreenShotConfiguration {
    WHIRL_RECORD(ScreenShotConfiguration)
    static void Describe(engine::TypeBuilder<ScreenShotConfiguration>& t);

    int width = 0;
    int height = 0;
    std::string destinationFolder;
};

/// Capture settings kept with a scene for an external capture tool; the running game
/// does nothing with them.
class ScreenShotHelper : public engine::Component {
    WHIRL_TYPE(ScreenShotHelper, engine::Component)

public:
    static void Describe(engine::TypeBuilder<ScreenShotHelper>& t);

    std::vector<ScreenShotConfiguration> screenShotConfigurations;
    engine::Key captureKeyCode = engine::Key::Backslash;
    engine::Vector3 overcanvasPositionOffset{9999, 9999, 9999};
};

/// Moves a hand image after the pointer through a LazyTransform, shrinks it while the
/// pointer is pressed, and hides or shows it with the space key. The hand is the
/// first child of this object. On a canvas, where an element's place is its anchored
/// position rather than its transform's, the eased position is shown there (canvas
/// units from the canvas's lower-left corner).
class VideoRecordingFingerController : public engine::Component {
    WHIRL_TYPE(VideoRecordingFingerController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<VideoRecordingFingerController>& t);

    engine::Ref<LazyTransform> lazyTransform;
    float mouseDownScale = 0.9f;

    engine::SceneObject* HandImage() const { return handImage_.Get(); }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowOnCanvas();

    engine::Ref<engine::SceneObject> handImage_;
};

}  // namespace Mirefold
