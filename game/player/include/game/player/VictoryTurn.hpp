#pragma once
/// The victory turn every fighter makes: its humanoid body turns to face world +x.

#include "engine/core/Transform.hpp"

namespace VictoryTurn {

inline constexpr float kDegreesPerSecond = 200.0f;

/// Turns `body` towards facing +x by at most 200 degrees a second over `deltaTime`;
/// true once the body faces it (within the engine's rotation equality).
inline bool Step(engine::Transform& body, float deltaTime) {
    const auto goal = engine::Quaternion::LookRotation({1, 0, 0});
    body.SetRotation(engine::Quaternion::RotateTowards(body.Rotation(), goal, kDegreesPerSecond * deltaTime));
    return body.Rotation() == goal;
}

}  // namespace VictoryTurn
