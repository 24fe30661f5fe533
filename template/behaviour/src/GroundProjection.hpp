#pragma once
// Ground projection shared by the path-following behaviours: straight down, unlimited,
// against every collider; a world without physics, or nothing below, leaves p as it is.

#include <optional>

#include "engine/core/World.hpp"
#include "engine/math/Ray.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace Mirefold::detail {

inline std::optional<engine::Vector3> CastDown(engine::World* world, const engine::Vector3& from) {
    engine::PhysicsWorld* physics = world ? world->GetModule<engine::PhysicsWorld>() : nullptr;
    if (!physics) return std::nullopt;
    const auto hit = physics->CastRay(engine::Ray(from, engine::Vector3::Down()));
    if (!hit) return std::nullopt;
    return hit->point;
}

inline engine::Vector3 ProjectToGround(engine::World* world, const engine::Vector3& p) {
    return CastDown(world, p).value_or(p);
}

/// Full speed from 1 m away, slowing linearly inside; the second value is that factor.
struct Steering {
    engine::Vector3 velocity;
    float speedFactor = 0;
};

inline Steering SteerTowards(const engine::Vector3& goal, const engine::Vector3& position) {
    const engine::Vector3 d = goal - position;
    const float k = engine::Mathf::Clamp(d.Length(), 0.0f, 1.0f);
    return {d.Normalized() * k, k};
}

}  // namespace Mirefold::detail
