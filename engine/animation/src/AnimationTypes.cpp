/*
 * Makes the animation module's object types known to the type registry the caller passes in.
 */
#include "engine/animation/Animation.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Add<Animator>();
    registry.Add<AnimatorController>();
    registry.Add<AnimationClip>();
    registry.Add<ParentConstraint>();
}

}  // namespace engine
