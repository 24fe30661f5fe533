#pragma once
/// BoxCollider: an oriented box around its object's center offset. Owned by its scene
/// object like every component; see Collider.hpp. Size in metres, local space.

#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider final : public Collider {
    WHIRL_TYPE(BoxCollider, Collider)

public:
    static void Describe(TypeBuilder<BoxCollider>& t);

    const Vector3& Size() const { return size_; }
    /// Full size along each local axis; negative components are refused with an error.
    void SetSize(const Vector3& size);
    ColliderShape LocalShape() const override;

protected:
    void Validate() override;

private:
    Vector3 size_ = Vector3::One();
};

}  // namespace engine
