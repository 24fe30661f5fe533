#pragma once
/// CapsuleCollider: a cylinder with hemispherical caps along one local axis. Owned by
/// its scene object like every component; see Collider.hpp. The height (end to end, at
/// least twice the radius) scales with that axis, the radius with the larger of the
/// other two. Metres, local space.

#include "engine/physics/Collider.hpp"

namespace engine {

class CapsuleCollider final : public Collider {
    WHIRL_TYPE(CapsuleCollider, Collider)

public:
    static void Describe(TypeBuilder<CapsuleCollider>& t);

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    /// 0 = x, 1 = y (the default), 2 = z; anything else is refused with an error.
    int Direction() const { return direction_; }
    void SetDirection(int axis);
    ColliderShape LocalShape() const override;

protected:
    void Validate() override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
