#pragma once
/// MyCanvasController: the level's pre-run interface (weapon menu, snapping-point
/// labels, action text). HideUI (weapons in place) plays the hide animation and waits
/// for the start tap; HideMenu (a level without weapons) hides menu and labels at once
/// and plays the animation after the tap. Either way the tap must be a new press at
/// least 1 s later, and it hands over to the character's SwitchCameraToRunningState.
/// The action text (the start prompt) is activated when that second is over, so it
/// shows exactly while a tap would start the run; the level data keeps it inactive
/// until then.

#include "engine/animation/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"

#include <vector>

class CharacterState;

class MyCanvasController : public engine::Component {
    WHIRL_TYPE(MyCanvasController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<MyCanvasController>& t);

    static constexpr float kTapDelay = 1.0f;  ///< seconds before a tap counts

    engine::Ref<engine::SceneObject> actionText;
    engine::Ref<engine::SceneObject> menu;
    std::vector<engine::Ref<engine::SceneObject>> snapperTexts;
    engine::Ref<engine::Animator> animator;
    engine::Ref<CharacterState> character;

    void HideMenu(CharacterState& newCharacter);
    void HideUI(CharacterState& newCharacter);

protected:
    void OnStart() override;

private:
    engine::Routine CRWaitToStart();
    engine::Routine CRWaitToStartWithRoadMap();
    engine::Routine WaitForStartTap();
    void StartRun();
};
