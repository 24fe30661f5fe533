#pragma once
// The data check of an animator loaded with its objects: what its controller's clips
// animate and call must exist below and on the animator's object.

#include "engine/animation/Animator.hpp"

namespace engine::animation {

void CheckAnimatorLinks(const Animator& animator, CheckReport& report);

}  // namespace engine::animation
