#pragma once
/// What the jumping fighters share: a body that physics moves but cannot tip over, and
/// the arena floor at y = 0 that nobody ends a frame below.

#include "engine/core/SceneObject.hpp"
#include "engine/physics/RigidBody.hpp"

#include <algorithm>

namespace Grounding {

/// The rigid body on `fighter`, added (engine defaults, rotations frozen) when it has
/// none. Code turns the fighter's body; physics must not tip it over when it lands on a
/// shoulder or an edge.
inline engine::RigidBody& UprightBody(engine::SceneObject& fighter) {
    if (auto* body = fighter.GetComponent<engine::RigidBody>()) return *body;
    auto& body = fighter.AddComponent<engine::RigidBody>();
    body.SetConstraints(engine::kFreezeRotation);
    return body;
}

/// Puts `transform` back onto the floor when it has sunk below y = 0.
inline void KeepAboveGround(engine::Transform& transform) {
    auto position = transform.Position();
    if (position.y >= 0) return;
    position.y = 0;
    transform.SetPosition(position);
}

inline bool OnGround(const engine::Transform& transform) { return transform.Position().y <= 0; }

}  // namespace Grounding
