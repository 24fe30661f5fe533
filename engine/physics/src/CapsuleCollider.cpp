/*
 * Keeps a capsule's radius, height and axis, and describes them in local space for the scene to
 * scale and build. Each setter refuses a bad value and leaves the old one, then reports a good one
 * through ShapeChanged. Validate instead puts a default in place of a bad stored value, when the
 * collider is enabled or edited.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius_, "metres before scale");
    t.Field("height", &CapsuleCollider::height_, "end to end with both caps, metres before scale");
    t.Field("direction", &CapsuleCollider::direction_,
            "the local axis it lies along: 0 x, 1 y, 2 z");
}

void CapsuleCollider::SetRadius(float radius) {
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false, so radius < 0 would let it through. Zero is accepted.
    if (!(radius >= 0)) {
        Log::Errorf("physics",
                    "CapsuleCollider on '{}': radius {} is not a length; the radius is unchanged",
                    Owner().Name(), radius);
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0)) {
        Log::Errorf("physics",
                    "CapsuleCollider on '{}': height {} is not a length; the height is unchanged",
                    Owner().Name(), height);
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Errorf(
            "physics",
            "CapsuleCollider on '{}': direction {} is not an axis (0 x, 1 y, 2 z); unchanged",
            Owner().Name(), axis);
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

// A height below twice the radius makes a sphere, as the shape rules say.
ColliderShape CapsuleCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = Center();
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    return s;
}

// Each field is checked by itself, so one bad value leaves the other two alone: radius -1, height
// 3, direction 5 becomes 0.5, 3, 1.
void CapsuleCollider::Validate() {
    if (!(radius_ >= 0)) {
        Log::Errorf("physics", "CapsuleCollider on '{}': radius {} is not a length; using 0.5",
                    Owner().Name(), radius_);
        radius_ = 0.5f;
    }
    if (!(height_ >= 0)) {
        Log::Errorf("physics", "CapsuleCollider on '{}': height {} is not a length; using 2",
                    Owner().Name(), height_);
        height_ = 2.0f;
    }
    if (direction_ < 0 || direction_ > 2) {
        Log::Errorf(
            "physics",
            "CapsuleCollider on '{}': direction {} is not an axis (0 x, 1 y, 2 z); using 1 (y)",
            Owner().Name(), direction_);
        direction_ = 1;
    }
}

}  // namespace engine
