#pragma once
/// CameraController: on the main camera. ChangeTarget glides the camera from where it
/// is onto a view in 0.5 s of game time (position and rotation, read afresh each frame),
/// then rides on the view: its position every frame and the field of view of the
/// view's own camera. The rotation stays what the glide ended with. Restart puts the
/// camera back on the pose it had when it was created. Runs after all updates.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"

class CameraController : public engine::Component {
    WHIRL_TYPE(CameraController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<CameraController>& t);

    void ChangeTarget(engine::Transform& newTarget);
    void Restart();

    engine::Transform* Target() const { return target_.Get(); }
    bool IsGliding() const { return t_ >= 0; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAfterUpdate() override;

private:
    engine::Ref<engine::Camera> cam_;
    engine::Ref<engine::Transform> target_;
    engine::Ref<engine::Camera> targetCam_;
    float t_ = -1;  ///< -1: no glide; 0..1 while gliding
    engine::Vector3 startPos_;
    engine::Quaternion startRot_;
    engine::Vector3 firstPos_;
    engine::Quaternion firstRot_;
};
