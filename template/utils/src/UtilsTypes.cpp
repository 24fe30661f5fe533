/*
 * Adds the utility components and assets to the type registry the caller passes in, all from one
 * function.
 */
#include "template/utils/UtilsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/utils/Bezier.hpp"
#include "template/utils/BezierLineRenderer.hpp"
#include "template/utils/BezierLoft.hpp"
#include "template/utils/BoxObjectPlacer.hpp"
#include "template/utils/CaptureTools.hpp"
#include "template/utils/DragdollController.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"
#include "template/utils/InternalLogger.hpp"
#include "template/utils/JoystickCharacterControl.hpp"
#include "template/utils/LazyTransform.hpp"
#include "template/utils/PolyPath.hpp"
#include "template/utils/StartupSettings.hpp"
#include "template/utils/VirtualJoyStick.hpp"
#include "template/utils/VirtualJoyStickSharedData.hpp"
#include "template/utils/VirtualJoyStickVisual.hpp"

namespace Mirefold {
// A new described type needs its header included above and a line in this list. Helpers made of
// static functions, such as TransformExt, have no described fields and do not appear.
void RegisterUtilsTypes(engine::TypeRegistry& registry) {
    // This is the asset that log calls load by path; InternalLogger itself is not registered here.
    registry.Add<InternalLoggerSetting>();
    registry.Add<LazyTransform>();
    registry.Add<Bezier>();
    registry.Add<BezierLineRenderer>();
    registry.Add<BezierLoft>();
    registry.Add<ObjectPlacer>();
    registry.Add<BoxObjectPlacer>();
    // PolyPath is declared outside the Mirefold namespace, which the leading colons make plain.
    registry.Add<::PolyPath>();
    registry.Add<FPSRequest>();
    registry.Add<DontDestroyOnLoad>();
    registry.Add<CameraDepthTextureMode>();
    registry.Add<SimpleScreenshot>();
    registry.Add<ScreenShotHelper>();
    registry.Add<VideoRecordingFingerController>();
    registry.Add<ForceBasedCharacterController>();
    // Registered like the others although ForceBasedCharacterController adds it to the body's
    // object at run time.
    registry.Add<ForceBasedCharacterControllerLink>();
    registry.Add<DragdollController>();
    registry.Add<VirtualJoyStickSharedData>();
    registry.Add<VirtualJoyStick>();
    registry.Add<VirtualJoyStickVisual>();
    registry.Add<Template::JoystickCharacterControl>();
}
}  // namespace Mirefold
