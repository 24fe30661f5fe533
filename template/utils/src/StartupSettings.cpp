/*
 * Three independent components that each apply one setting on creation: a frame rate, survival of
 * scene loads, and a camera's depth textures. The camera setting is also applied again when it is
 * edited on an active component.
 */
#include "template/utils/StartupSettings.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Mirefold {

void FPSRequest::Describe(engine::TypeBuilder<FPSRequest>& t) {
    t.Field("targetFPS", &FPSRequest::targetFPS, "frames per second asked of the display loop").Range(1, 1000);
}

void FPSRequest::OnCreate() {
    // With vertical sync on, the display's refresh would set the pace instead of targetFPS.
    constexpr int kNoVerticalSync = 0;
    GetWorld().RequestFrameRate(targetFPS, kNoVerticalSync);
}

void DontDestroyOnLoad::Describe(engine::TypeBuilder<DontDestroyOnLoad>&) {}

// Marks the whole owning object, so its other components survive with it.
void DontDestroyOnLoad::OnCreate() { GetWorld().MarkSurvivesSceneLoads(Owner()); }

void CameraDepthTextureMode::Describe(engine::TypeBuilder<CameraDepthTextureMode>& t) {
    t.Field("depthTextureMode", &CameraDepthTextureMode::depthTextureMode, "depth textures the camera keeps");
}

void CameraDepthTextureMode::OnCreate() { Apply(); }

void CameraDepthTextureMode::OnEdited() {
    // Loading also edits the component, before the object's other components are
    // certain to be there; creation applies the value then.
    if (IsActiveAndEnabled()) Apply();
}

void CameraDepthTextureMode::Apply() {
    engine::Camera* camera = Owner().GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Errorf("CameraDepthTextureMode", "'{}' has no Camera to set the depth textures of",
                            Owner().Name());
        return;
    }
    // Replaces the camera's former value instead of adding to it, so the last component to apply
    // wins.
    camera->depthTextures = depthTextureMode;
}

}  // namespace Mirefold
