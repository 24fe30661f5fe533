#include "engine/math/Bounds.hpp"

#include <utility>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter range with each axis's slab in turn.
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    float enter = -Mathf::Infinity;
    float exit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float direction = ray.direction[axis];
        if (direction == 0.0f) {
            // Parallel to this slab: dividing would give 0 * inf on its faces.
            if (origin < lo[axis] || origin > hi[axis]) {
                return false;
            }
            continue;
        }
        float near = (lo[axis] - origin) / direction;
        float far = (hi[axis] - origin) / direction;
        if (near > far) {
            std::swap(near, far);
        }
        enter = Mathf::Max(enter, near);
        exit = Mathf::Min(exit, far);
        if (enter > exit) {
            return false;
        }
    }
    if (exit < 0.0f) {
        return false;
    }
    distance = Mathf::Max(enter, 0.0f);
    return true;
}

}  // namespace engine
