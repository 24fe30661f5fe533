/*
 * Holds a sphere's unscaled radius and hands it out as a ColliderShape, refusing negative and NaN
 * values when it is set and replacing them when Validate runs.
 */
#include "engine/physics/SphereCollider.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Field("radius", &SphereCollider::radius_, "metres before scale");
}

void SphereCollider::SetRadius(float radius) {
    // The negated comparison rejects NaN along with negative values; zero is accepted.
    if (!(radius >= 0)) {
        Log::Errorf("physics",
                    "SphereCollider on '{}': radius {} is not a length; the radius is unchanged",
                    Owner().Name(), radius);
        return;
    }
    radius_ = radius;
    // Comes after the assignment, so LocalShape already returns the new radius.
    ShapeChanged();
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = Center();
    s.radius = radius_;
    return s;
}

void SphereCollider::Validate() {
    if (radius_ >= 0) return;
    Log::Errorf("physics", "SphereCollider on '{}': radius {} is not a length; using 0.5",
                Owner().Name(), radius_);
    radius_ = 0.5f;
}

}  // namespace engine
