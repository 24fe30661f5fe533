#pragma once
/// Idle: a state behaviour that keeps a physics-driven character standing still; every
/// frame its state is current it requests (0, 0, 0) and sets the animator's blend float
/// to 0. The object owns it; the controller and animator are Refs and may be missing.

#include <string>

#include "engine/animation/Animator.hpp"
#include "engine/core/Ref.hpp"
#include "template/behaviour/StateBehaviour.hpp"
#include "template/utils/ForceBasedCharacterController.hpp"

namespace Mirefold::StateMachineBehaviour {

class Idle : public StateBehaviour {
    WHIRL_TYPE(Idle, StateBehaviour)

public:
    static void Describe(engine::TypeBuilder<Idle>& t);

    engine::Ref<ForceBasedCharacterController> characterController;
    engine::Ref<engine::Animator> animator;
    std::string MovingBlendKey = "MovingBlendKey";

    void UpdateBehaviour() override;
};

}  // namespace Mirefold::StateMachineBehaviour
