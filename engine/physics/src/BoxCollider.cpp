/*
 * Keeps a box's size and hands it to the physics scene as a plain shape description. SetSize
 * refuses a bad size before storing it, while Validate repairs the stored one when the collider is
 * enabled or edited.
 */
#include "engine/physics/BoxCollider.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {
namespace {

bool HasNegative(const Vector3& v) {
    return v.x < 0 || v.y < 0 || v.z < 0;
}

}  // namespace

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Field("size", &BoxCollider::size_, "full size along each local axis, metres before scale");
}

void BoxCollider::SetSize(const Vector3& size) {
    if (HasNegative(size)) {
        Log::Errorf(
            "physics",
            "BoxCollider on '{}': size ({}, {}, {}) has a negative side; the size is unchanged",
            Owner().Name(), size.x, size.y, size.z);
        return;
    }
    size_ = size;
    ShapeChanged();
}

ColliderShape BoxCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = Center();
    s.size = size_;
    return s;
}

// Needs no ShapeChanged, since Collider calls this before it adds or marks the record. Size (1,
// -2, 3) becomes (1, 2, 3); zero sides pass.
void BoxCollider::Validate() {
    if (!HasNegative(size_)) return;
    Log::Errorf(
        "physics",
        "BoxCollider on '{}': size ({}, {}, {}) has a negative side; using its absolute value",
        Owner().Name(), size_.x, size_.y, size_.z);
    size_ = {std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)};
}

}  // namespace engine
