#pragma once
/// engine/animation: keyframed clips, animator controllers (parameters, layers, state
/// machines with cross-fades), the Animator component that plays them, the world module
/// that runs animators each frame, and the ParentConstraint component. Depends on
/// engine/core only.

#include "engine/animation/AnimationClip.hpp"
#include "engine/animation/AnimationSystem.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/AnimatorController.hpp"
#include "engine/animation/ParentConstraint.hpp"

namespace engine {

class TypeRegistry;

/// Registers Animator, AnimatorController, AnimationClip and ParentConstraint.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace engine
