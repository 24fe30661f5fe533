#include "game/player/MyCanvasController.hpp"

#include "engine/input/Input.hpp"
#include "game/player/CharacterState.hpp"

void MyCanvasController::Describe(engine::TypeBuilder<MyCanvasController>& t) {
    t.Field("actionText", &MyCanvasController::actionText,
            "the start prompt; keep it inactive in data: shown once a tap would start the run, until that tap");
    t.Field("menu", &MyCanvasController::menu, "the weapon menu");
    t.Field("snapperTexts", &MyCanvasController::snapperTexts, "labels of the snapping points");
}

void MyCanvasController::OnStart() { animator = Owner().GetComponent<engine::Animator>(); }

void MyCanvasController::HideMenu(CharacterState& newCharacter) {
    character = &newCharacter;
    if (menu) menu->SetActive(false);
    for (auto& text : snapperTexts)
        if (text) text->SetActive(false);
    StartRoutine(CRWaitToStartWithRoadMap());
}

void MyCanvasController::HideUI(CharacterState& newCharacter) {
    if (animator) animator->SetTrigger("hide");
    character = &newCharacter;
    StartRoutine(CRWaitToStart());
}

engine::Routine MyCanvasController::WaitForStartTap() {
    co_await engine::WaitSeconds(kTapDelay);
    // The prompt only now: a tap before this point is thrown away, and saying "tap"
    // while ignoring it is what makes a player think the game is stuck.
    if (actionText) actionText->SetActive(true);
    // Only a new press counts: a finger held down from before must lift first.
    co_await engine::WaitUntil([this] {
        const auto* input = engine::Input::Find(GetWorld());
        return input && input->GetPointerDown();
    });
}

engine::Routine MyCanvasController::CRWaitToStart() {
    co_await WaitForStartTap();
    StartRun();
}

engine::Routine MyCanvasController::CRWaitToStartWithRoadMap() {
    co_await WaitForStartTap();
    StartRun();
    if (animator) animator->SetTrigger("hide");
}

void MyCanvasController::StartRun() {
    if (actionText) actionText->SetActive(false);
    if (character) character->SwitchCameraToRunningState();
}
