#pragma once
/// What the boss and the robots do alike with their arms, weapons and fighting parts.

#include "engine/animation/Animator.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

#include <vector>

class HumanoidBody;
class Weapon;

namespace FighterParts {

/// Arms animator on, "isSpinningArms" true, trails on.
void StartSpinning(engine::Animator* arms, const std::vector<engine::Ref<Weapon>>& weapons);
/// Fires the gun of weapons[whichArm], if any, along the body's forward (the root's
/// when there is no body). A bad index fires nothing.
void Fire(const std::vector<engine::Ref<Weapon>>& weapons, int whichArm, const engine::Transform* body);
/// Destroys the fighter's collider and position clamping (at the end of the frame).
void StopFighting(engine::SceneObject& fighter);
/// The victory: arms stop, "run" 0 and the win animation, health bar hidden (no more
/// hits), trails off.
void StopSpinningForVictory(engine::SceneObject& fighter, engine::Animator* arms, HumanoidBody* body,
                            const std::vector<engine::Ref<Weapon>>& weapons);

}  // namespace FighterParts
