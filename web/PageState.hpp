#pragma once
/// What the page's tests may read of the running game: one JSON text describing where
/// things are on the screen and where the game stands. Read-only by design: nothing here
/// changes the world, so a test can only play through real input events, as a person does.
///
/// Every position is in the game's screen pixels (the canvas's drawing buffer, origin at
/// the bottom left); `screen` gives the size, so the page converts to CSS pixels with the
/// canvas's box. The text is built afresh on every call and returned by value.
///
///   screen     [width, height]
///   level      1-based place of the loaded level in the level list (0: none loaded yet)
///   state      the game loop's state: "Prepare", "Playing", "Pause" or "GameEnded"
///   runStarted the character has set off (its movement is on)
///   prompt     the text of the start prompt while it shows, else null
///   gameOver   the game-over panel shows in full (faded in, not on its way out)
///   elements   every active interface element that takes presses or shows text:
///              {path, text (own or first child's, may be ""), rect [x, y, w, h], alpha,
///              presses (it has a button or an event trigger)}
///   rings      the level's weapon points: {path, at [x, y], free (still takes a weapon)}
///   pointer    what the input module has taken in since the page started (PointerTally):
///              {touchDown, touchUp, mouseDown, mouseUp, lastUp: {device, at} or null}

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/Level.hpp"
#include "game/player/MyCanvasController.hpp"
#include "game/weapons/WeaponSnapper.hpp"
#include "template/flow/GameOverUI.hpp"
#include "template/flow/StateGameController.hpp"
#include "template/ui/CanvasGroupVisibility.hpp"

namespace web {

/// Counts the pointer events the world's Input applied, frame by frame: the page's tests
/// see from it that one touch makes one press (no mouse press emulated beside it) and
/// where a finger's release was taken. Call Count after every frame.
class PointerTally {
public:
    void Count(const engine::Input& input) {
        for (const engine::InputEvent& e : input.FrameEvents()) {
            const bool touch = e.device == engine::PointerDevice::Touch;
            if (e.type == engine::InputEventType::PointerDown) ++(touch ? touchDown_ : mouseDown_);
            if (e.type != engine::InputEventType::PointerUp) continue;
            ++(touch ? touchUp_ : mouseUp_);
            lastUp_ = {{"device", touch ? "touch" : "mouse"}, {"at", {e.position.x, e.position.y}}};
        }
    }
    nlohmann::json Json() const {
        return {{"touchDown", touchDown_}, {"touchUp", touchUp_}, {"mouseDown", mouseDown_},
                {"mouseUp", mouseUp_}, {"lastUp", lastUp_}};
    }

private:
    int touchDown_ = 0, touchUp_ = 0, mouseDown_ = 0, mouseUp_ = 0;
    nlohmann::json lastUp_ = nullptr;
};

namespace page_state {

// Names from the root down, "Level/Canvas/Menu/Buttons/Blade": what a test names an
// element by, whatever the level's root is called.
inline std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (const engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->Owner().Name() + "/" + path;
    return path;
}

inline std::string TextOf(const engine::SceneObject& object) {
    const auto* text = object.GetComponent<engine::Text>();
    if (!text) text = object.GetComponentInChildren<engine::Text>();
    return text ? text->text : std::string();
}

inline nlohmann::json Elements(const engine::World& world) {
    nlohmann::json out = nlohmann::json::array();
    for (const engine::RectTransform* rect : world.FindObjectsOfType<engine::RectTransform>()) {
        const engine::SceneObject& object = rect->Owner();
        const bool presses = object.GetComponent<engine::Button>() || object.GetComponent<engine::EventTrigger>();
        if (!presses && !object.GetComponent<engine::Text>()) continue;
        const auto screen = rect->ScreenRect();
        if (!screen) continue;  // a world-space canvas (the health bar)
        out.push_back({{"path", PathOf(object)},
                       {"text", TextOf(object)},
                       {"rect", {screen->x, screen->y, screen->width, screen->height}},
                       {"alpha", engine::CanvasGroup::EffectOn(object).alpha},
                       {"presses", presses}});
    }
    return out;
}

inline nlohmann::json Rings(const engine::World& world) {
    nlohmann::json out = nlohmann::json::array();
    const auto* level = world.FindObjectOfType<Level>();
    const auto* camera = engine::Camera::Main(world);
    if (!level || !camera) return out;
    // Taken points are inactive: include them, so a test sees a drop land.
    for (const WeaponSnapper* ring : level->Owner().GetComponentsInChildren<WeaponSnapper>(true)) {
        const engine::Vector3 at = camera->WorldToScreenPoint(ring->GetTransform().Position());
        out.push_back({{"path", PathOf(ring->Owner())},
                       {"at", {at.x, at.y}},
                       {"free", ring->Owner().IsActiveInHierarchy()}});
    }
    return out;
}

inline int LevelNumber(const Mirefold::StateGameController& loop) {
    const Mirefold::GameSession* session = loop.CurrentSession();
    const Mirefold::LevelStorage* list = loop.GetLevelStorage();
    if (!session || !list) return 0;
    return list->GetLevelIndex(session->GetLevelAsset()) + 1;
}

inline const char* StateName(Mirefold::StateGameController::State state) {
    using State = Mirefold::StateGameController::State;
    switch (state) {
        case State::Prepare: return "Prepare";
        case State::Playing: return "Playing";
        case State::Pause: return "Pause";
        case State::GameEnded: return "GameEnded";
    }
    return "?";
}

// In full: faded in and still blocking presses (a Hide stops that at once).
inline bool GameOverShows(const engine::World& world) {
    const auto* panel = world.FindObjectOfType<Mirefold::GameOverUI>();
    const auto* visibility = panel ? panel->Owner().GetComponent<Mirefold::CanvasGroupVisibility>() : nullptr;
    const engine::CanvasGroup* group = visibility ? visibility->_CanvasGroup.Get() : nullptr;
    if (!group || !group->Owner().IsActiveInHierarchy()) return false;
    const engine::CanvasGroup::Effect effect = engine::CanvasGroup::EffectOn(group->Owner());
    return effect.alpha > 0.99f && effect.blocksRaycasts;
}

inline nlohmann::json Prompt(const engine::World& world) {
    const auto* level = world.FindObjectOfType<Level>();
    const CharacterState* hero = level ? level->player.Get() : nullptr;
    const MyCanvasController* canvas = hero ? hero->canvasController.Get() : nullptr;
    const engine::SceneObject* text = canvas ? canvas->actionText.Get() : nullptr;
    if (!text || !text->IsActiveInHierarchy()) return nullptr;
    return TextOf(*text);
}

inline bool RunStarted(const engine::World& world) {
    const auto* level = world.FindObjectOfType<Level>();
    const CharacterState* hero = level ? level->player.Get() : nullptr;
    return hero && hero->characterMovement && hero->characterMovement->IsEnabled();
}

}  // namespace page_state

inline std::string PageStateJson(const engine::World& world, const PointerTally& tally) {
    using namespace page_state;
    const engine::Input* input = engine::Input::Find(world);
    const engine::Vector2 screen = input ? input->ScreenSize() : engine::Vector2{};
    const auto* loop = world.FindObjectOfType<Mirefold::StateGameController>();
    nlohmann::json state = {
        {"screen", {screen.x, screen.y}},
        {"level", loop ? LevelNumber(*loop) : 0},
        {"state", loop ? StateName(loop->CurrentState()) : "?"},
        {"runStarted", RunStarted(world)},
        {"prompt", Prompt(world)},
        {"gameOver", GameOverShows(world)},
        {"elements", Elements(world)},
        {"rings", Rings(world)},
        {"pointer", tally.Json()},
    };
    return state.dump();
}

}  // namespace web
