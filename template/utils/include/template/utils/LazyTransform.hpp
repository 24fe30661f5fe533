#pragma once
/// LazyTransform: eases its own object's position, rotation and scale towards targets
/// set through the properties below, a fraction delta ÷ delayTime (seconds) of the
/// remaining distance per frame. Owned by its scene object; keeps no other pointers.
/// Positions and scales in world units, angles in degrees.

#include "engine/core/Component.hpp"

namespace Mirefold {

class LazyTransform : public engine::Component {
    WHIRL_TYPE(LazyTransform, engine::Component)

public:
    enum class UpdateMode : int32_t { Lazy = 0, Immediately = 1 };

    static void Describe(engine::TypeBuilder<LazyTransform>& t);

    // Targets start at zero (and the zero quaternion): nothing moves before a set.
    engine::Vector3 lPosition{0, 0, 0};
    engine::Quaternion lRotation{0, 0, 0, 0};
    engine::Vector3 lScale{0, 0, 0};
    engine::Vector3 wPosition{0, 0, 0};
    engine::Quaternion wRotation{0, 0, 0, 0};
    engine::Vector3 wScale{0, 0, 0};
    bool keepWPositionTarget = true;
    bool keepWRotationTarget = true;
    bool keepWScaleTarget = true;
    bool positionDirty = false;
    bool rotationDirty = false;
    bool scaleDirty = false;
    float delayTime = 0.5f;
    UpdateMode updateMode = UpdateMode::Lazy;

    // Getters return the last target, not where the transform is now.
    engine::Vector3 LocalPosition() const { return lPosition; }
    engine::Quaternion LocalRotation() const { return lRotation; }
    engine::Vector3 LocalScale() const { return lScale; }
    engine::Vector3 Position() const { return wPosition; }
    engine::Quaternion Rotation() const { return wRotation; }
    engine::Vector3 Scale() const { return wScale; }

    void SetLocalPosition(const engine::Vector3& v);
    void SetLocalRotation(const engine::Quaternion& q);
    void SetLocalScale(const engine::Vector3& v);
    void SetPosition(const engine::Vector3& v);
    void SetRotation(const engine::Quaternion& q);
    void SetScale(const engine::Vector3& v);

    /// Freezes position and rotation where they are and takes the current local scale
    /// as the local scale target.
    void Stop();

protected:
    void OnAfterUpdate() override;

private:
    bool IsImmediate() const { return updateMode == UpdateMode::Immediately; }
    engine::Vector3 World2LocalScale(const engine::Vector3& worldScale) const;
    float StepFraction() const;
    void EasePosition();
    void EaseRotation();
    void EaseScale();
};

}  // namespace Mirefold

WHIRL_ENUM(Mirefold::LazyTransform::UpdateMode, {"Lazy", Mirefold::LazyTransform::UpdateMode::Lazy},
           {"Immediately", Mirefold::LazyTransform::UpdateMode::Immediately})
