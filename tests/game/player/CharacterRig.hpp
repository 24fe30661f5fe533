#pragma once
// The player character as a level holds it, built in code: the hub and its parts on
// the root, the humanoid body with its animator, two arm holders, the running and
// fighting views with their markers, the main camera, the canvas and a boss stand-in
// on an arena. Animators get small controllers with the parameters the game writes.

#include "game/GameFixture.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/CharacterJumping.hpp"
#include "game/player/CharacterMovement.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/FightingCam.hpp"
#include "game/player/HumanoidController.hpp"
#include "game/player/MyCanvasController.hpp"
#include "game/player/PointerRelocator.hpp"
#include "game/player/PositionClamping.hpp"
#include "game/player/RunningCam.hpp"

namespace game::testing {

using engine::AnimatorParameterType;

class CharacterRig : public GameFixture {
protected:
    // The input module is a reference member, so it has to be created in the initializer list,
    // before the body adds the animation system.
    CharacterRig() : input(GetWorld().AddModule<engine::Input>(GetWorld())) {
        GetWorld().AddModule<engine::AnimationSystem>();
        arms = Controller({{"spinningSpeed", AnimatorParameterType::Float},
                           {"isSpinningArms", AnimatorParameterType::Bool},
                           {"hit", AnimatorParameterType::Trigger}});
        humanoid = Controller({{"run", AnimatorParameterType::Int},
                               {"isJumping", AnimatorParameterType::Bool},
                               {"tPose", AnimatorParameterType::Trigger},
                               {"win", AnimatorParameterType::Trigger}});
        hide = Controller({{"hide", AnimatorParameterType::Trigger}});
    }

    /// A controller with the parameters and three empty layers (layer 2 faces the foe).
    std::unique_ptr<engine::AnimatorController> Controller(
        std::vector<std::pair<std::string, AnimatorParameterType>> parameters) {
        auto controller = std::make_unique<engine::AnimatorController>();
        for (auto& [name, type] : parameters) {
            engine::AnimatorParameter p;
            p.name = name;
            p.type = type;
            controller->parameters.push_back(p);
        }
        // Each layer has a single Idle state without motion: the tests read parameters and layer
        // weights, not poses.
        for (const char* layer : {"Base", "Upper", "Facing"}) {
            engine::AnimatorLayer l;
            l.name = layer;
            l.weight = 0;
            engine::AnimatorState idle;
            idle.name = "Idle";
            l.states.push_back(idle);
            controller->layers.push_back(l);
        }
        // Only the base layer counts at first. A weight of 1 on layer 2 later on can therefore
        // only come from the code under test.
        controller->layers[0].weight = 1;
        return controller;
    }

    /// Builds the whole rig; the character starts at `start`, the boss at z = 60.
    void Build(bool requireWeaponsToRun = true, Vector3 start = {2, 0, 0}) {
        level = &Create("Level").AddComponent<Mirefold::LevelController>();
        auto* levelTransform = &level->GetTransform();

        auto& root = Create("Character", levelTransform);
        root.GetTransform().SetPosition(start);
        // Feet on the ground at the root's height, as the content's capsule stands.
        root.AddComponent<engine::CapsuleCollider>().SetCenter({0, 1, 0});
        armsAnimator = &root.AddComponent<engine::Animator>();
        armsAnimator->SetController(arms.get());
        armsAnimator->SetEnabled(false);
        root.AddComponent<engine::AudioSource>();
        auto& body = Create("Body", &root.GetTransform());
        body.GetTransform().SetRotation(engine::Quaternion::LookRotation({0, 0, -1}));
        bodyAnimator = &body.AddComponent<engine::Animator>();
        bodyAnimator->SetController(humanoid.get());
        humanoidController = &body.AddComponent<HumanoidController>();
        auto& pivot = Create("ArmsPivot", &root.GetTransform());
        for (const char* name : {"Arm0", "Arm1"}) {
            auto& arm = Holder(name, {"BladeA", "GunB", "AxeC"}, -1, &pivot.GetTransform());
            arm.minSize = 0.5f;
            arm.maxSize = 2;
            armHolders.push_back(&arm);
        }
        health = &root.AddComponent<Health>();
        health->healthBar = &Create("Bar", &root.GetTransform());
        for (auto* arm : armHolders) health->weapons.emplace_back(arm);
        health->SetEnabled(false);  // hurt only from the fighting position on
        movement = &root.AddComponent<CharacterMovement>();
        movement->speed = 6;
        movement->bound = 3;
        movement->minDelta = 0.05f;
        movement->maxDelta = 0.5f;
        movement->SetEnabled(false);
        jumping = &root.AddComponent<CharacterJumping>();
        jumping->jumpForce = 8;
        jumping->jumpThreshhold = 0.3f;
        jumping->SetEnabled(false);
        clamping = &root.AddComponent<PositionClamping>();
        clamping->SetEnabled(false);
        character = &root.AddComponent<CharacterState>();
        character->requireWeaponsToRun = requireWeaponsToRun;
        character->minSpinningSpeed = 0.5f;
        character->maxSpinningSpeed = 3;

        runningView = &View("RunningView", {start.x, 5, start.z - 6});
        runningView->Owner().AddComponent<RunningCam>().character = &root.GetTransform();
        fightingView = &View("FightingView", {0, 6, 50});
        auto& framing = fightingView->Owner().AddComponent<FightingCam>();
        framing.SetEnabled(false);
        character->runningCam = runningView;
        character->fightingCam = fightingView;

        auto& main = At("MainCamera", {0, 12, -12});
        main.AddComponent<engine::Camera>();
        camera = &main.AddComponent<CameraController>();

        auto& canvasObject = Create("Canvas", levelTransform);
        canvasObject.AddComponent<engine::Animator>().SetController(hide.get());
        canvas = &canvasObject.AddComponent<MyCanvasController>();
        canvas->menu = &Create("Menu", &canvasObject.GetTransform());
        canvas->actionText = &Create("ActionText", &canvasObject.GetTransform());
        canvas->actionText->SetActive(false);  // as level data keeps it: the canvas shows it
        canvas->snapperTexts.emplace_back(&Create("Label0", &canvasObject.GetTransform()));
        character->canvasController = canvas;

        boss = &Create("Boss", levelTransform);
        boss->GetTransform().SetPosition({0, 0, 60});
        auto& left = At("ArenaStart", {0, 0, 45}, levelTransform);
        auto& right = At("ArenaEnd", {0, 0, 75}, levelTransform);
        clamping->leftMostPoint = &left.GetTransform();
        clamping->rightMostPoint = &right.GetTransform();
        clamping->opponent = &boss->GetTransform();
        clamping->minDistanceFromOpponent = 2;
        clamping->minHeightToJumpOver = 1.5f;
        framing.character = &root.GetTransform();
        framing.boss = &boss->GetTransform();
    }

    // Makes a camera view with a relocator and a marker of its own. Each view needs a separate
    // marker, because tests tell the active view by which marker movement points to.
    PointerRelocator& View(std::string name, Vector3 at) {
        auto& view = At(name, at);
        view.AddComponent<engine::Camera>();
        auto& relocator = view.AddComponent<PointerRelocator>();
        // The name is used a second time here, so it must not be moved into the call above.
        relocator.pointer = &Create(name + "Marker").GetTransform();
        relocator.character = movement;
        return relocator;
    }

    // Valid only after Build, and only while the character exists; a death removes the
    // CharacterState this reads from.
    Vector3 Position() const { return character->GetTransform().Position(); }
    // Movement has a marker only after a view has handed it one, so this must not be called before
    // the run or the fight has begun.
    engine::Transform& Marker() const { return *movement->pointer; }
    void Script(const engine::ScriptedInput& script) { input.SetScript(script); }
    uint64_t Frame() { return GetWorld().GetTime().frameCount; }

    engine::Input& input;
    std::unique_ptr<engine::AnimatorController> arms, humanoid, hide;
    // Null until Build fills them. These are plain pointers that do not notice a destroyed object,
    // so a test that expects a removal takes an engine::Ref beforehand.
    Mirefold::LevelController* level = nullptr;
    engine::Animator* armsAnimator = nullptr;
    engine::Animator* bodyAnimator = nullptr;
    HumanoidController* humanoidController = nullptr;
    // Build appends here, so it is meant to run once in a test. Index 1 is Arm1, the first to be
    // filled.
    std::vector<Weapon*> armHolders;
    Health* health = nullptr;
    CharacterMovement* movement = nullptr;
    CharacterJumping* jumping = nullptr;
    PositionClamping* clamping = nullptr;
    CharacterState* character = nullptr;
    PointerRelocator* runningView = nullptr;
    PointerRelocator* fightingView = nullptr;
    CameraController* camera = nullptr;
    MyCanvasController* canvas = nullptr;
    engine::SceneObject* boss = nullptr;
};

}  // namespace game::testing
