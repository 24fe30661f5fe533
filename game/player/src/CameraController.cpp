/*
 * Moves the camera in two modes chosen by t_: from 0 up it blends from the pose saved by
 * ChangeTarget to the target's current pose, and at -1 it copies the target's position.
 */
#include "game/player/CameraController.hpp"

#include "engine/core/SceneObject.hpp"

using engine::Quaternion;
using engine::Vector3;

void CameraController::Describe(engine::TypeBuilder<CameraController>& t) {
    t.Operation("Restart", &CameraController::Restart);
}

void CameraController::OnCreate() {
    firstPos_ = GetTransform().Position();
    firstRot_ = GetTransform().Rotation();
}

void CameraController::OnStart() { cam_ = Owner().GetComponent<engine::Camera>(); }

void CameraController::ChangeTarget(engine::Transform& newTarget) {
    target_ = &newTarget;
    targetCam_ = newTarget.Owner().GetComponent<engine::Camera>();
    // Saving the current pose lets a change during a glide continue from where the camera is.
    startPos_ = GetTransform().Position();
    startRot_ = GetTransform().Rotation();
    t_ = 0;
}

void CameraController::Restart() { GetTransform().SetPositionAndRotation(firstPos_, firstRot_); }

void CameraController::OnAfterUpdate() {
    auto* target = target_.Get();
    if (t_ >= 0) {
        // The step comes first, so the first glide frame already moves the camera.
        t_ += 2.0f * DeltaTime();
        if (target) {
            GetTransform().SetPositionAndRotation(Vector3::Lerp(startPos_, target->Position(), t_),
                                                  Quaternion::Slerp(startRot_, target->Rotation(), t_));
        }
        // The finishing frame still returns below, so copying the field of view starts one frame
        // later. With frames of 0.25 s, t_ goes 0.5, then 1, and the glide ends.
        if (t_ >= 1) t_ = -1;
        return;
    }
    if (!target) return;
    GetTransform().SetPosition(target->Position());
    if (cam_ && targetCam_) cam_->fieldOfView = targetCam_->fieldOfView;
}
