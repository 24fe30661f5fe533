#pragma once
/// RunningCam: on the running view. Keeps the offset to the character that it had
/// before its first frame; height and distance along the track follow exactly, the
/// sideways axis lags behind with a 0.35 s smooth-damp. Runs after all updates.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

class RunningCam : public engine::Component {
    WHIRL_TYPE(RunningCam, engine::Component)

public:
    static void Describe(engine::TypeBuilder<RunningCam>& t);

    static constexpr float kSmoothTime = 0.35f;

    engine::Ref<engine::Transform> character;
    engine::Vector3 difference;  ///< character minus view, captured before the first frame
    float v = 0;                 ///< sideways smoothing velocity

protected:
    void OnStart() override;
    void OnAfterUpdate() override;
};
