#pragma once
/// Start-up components: each applies one setting when it is created and keeps nothing
/// but its own fields. Owned by their scene objects.

#include "engine/core/Component.hpp"
#include "engine/render/Camera.hpp"

namespace Mirefold {

/// Asks the display loop for `targetFPS` frames per second with vertical sync off, so
/// the rate is not tied to the display's refresh.
class FPSRequest : public engine::Component {
    WHIRL_TYPE(FPSRequest, engine::Component)

public:
    static void Describe(engine::TypeBuilder<FPSRequest>& t);

    int targetFPS = 60;

protected:
    void OnCreate() override;
};

/// Moves its object's root into the scene of objects that survive scene loads.
class DontDestroyOnLoad : public engine::Component {
    WHIRL_TYPE(DontDestroyOnLoad, engine::Component)

public:
    static void Describe(engine::TypeBuilder<DontDestroyOnLoad>& t);

protected:
    void OnCreate() override;
};

/// Sets which depth textures the camera on the same object keeps, on creation and
/// whenever a tool edits the value.
class CameraDepthTextureMode : public engine::Component {
    WHIRL_TYPE(CameraDepthTextureMode, engine::Component)

public:
    static void Describe(engine::TypeBuilder<CameraDepthTextureMode>& t);

    engine::DepthTextureFlags depthTextureMode = engine::DepthTextureFlags::DepthAndNormals;

protected:
    void OnCreate() override;
    void OnEdited() override;

private:
    void Apply();
};

}  // namespace Mirefold
