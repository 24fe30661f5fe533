#pragma once
/// SphereCollider: a ball around its object's center offset. Owned by its scene object
/// like every component; see Collider.hpp. The radius is scaled by the largest axis of
/// the transform's scale. Metres, local space.

#include "engine/physics/Collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
    WHIRL_TYPE(SphereCollider, Collider)

public:
    static void Describe(TypeBuilder<SphereCollider>& t);

    float Radius() const { return radius_; }
    /// A negative radius is refused with an error.
    void SetRadius(float radius);
    ColliderShape LocalShape() const override;

protected:
    void Validate() override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
