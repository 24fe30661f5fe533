#pragma once
/// JoystickCharacterControl: steers a ForceBasedCharacterController with a joystick
/// every physics step (screen right is world +x, screen up world +z) and feeds the drag
/// strength, 0 to 1 with clamping, to an animator float. Owned by its scene object; the
/// joystick asset, controller, ragdoll and animator are references that may vanish.

#include <string>

#include "engine/core/Component.hpp"
#include "template/utils/VirtualJoyStickSharedData.hpp"

namespace engine {
class Animator;
}

namespace Mirefold {
class DragdollController;
class ForceBasedCharacterController;
}  // namespace Mirefold

namespace Mirefold::Template {

class JoystickCharacterControl : public engine::Component {
    WHIRL_TYPE(JoystickCharacterControl, engine::Component)

public:
    static void Describe(engine::TypeBuilder<JoystickCharacterControl>& t);

    engine::Ref<VirtualJoyStickSharedData> input;
    engine::Ref<ForceBasedCharacterController> characterController;
    engine::Ref<DragdollController> dragdollController;
    engine::Ref<engine::Animator> animator;
    std::string movingBlendKey = "MovingBlendKey";

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;
};

}  // namespace Mirefold::Template
