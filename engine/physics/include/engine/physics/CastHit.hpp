#pragma once
/// Results and options of the physics world's ray casts, sphere casts and overlap
/// queries. Plain values; the collider pointer in a hit is valid within the call that
/// made the query (keep a Ref<Collider> across frames). Units: metres.

#include <cstdint>
#include <optional>

#include "engine/math/MathUtil.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Collider;

struct CastHit {
    Vector3 point;       ///< where the ray (or the swept sphere) touches the collider
    Vector3 normal;      ///< unit surface normal of the collider at `point`
    float distance = 0;  ///< how far the origin travelled along the ray
    Collider* collider = nullptr;
};

struct CastOptions {
    float maxDistance = Mathf::Infinity;  ///< metres along the ray; ignored by overlaps
    /// Layers that can be hit; unset means every layer but the world's reserved one.
    std::optional<uint32_t> layerMask;
    /// Trigger colliders are hit like solid ones unless this is false.
    bool includeTriggers = true;

    // Chainable, for one-line options: CastOptions().Within(10).OnLayers(mask).
    CastOptions& Within(float metres) {
        maxDistance = metres;
        return *this;
    }
    CastOptions& OnLayers(uint32_t mask) {
        layerMask = mask;
        return *this;
    }
    CastOptions& IgnoringTriggers() {
        includeTriggers = false;
        return *this;
    }
};

}  // namespace engine
